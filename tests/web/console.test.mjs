// The page's terminal: the greeting and the level prompt as the desktop program writes them,
// the summary and the closing lines, the run-time error stop of a short high-score file, and the
// page's end of the run; in a browser without sound, the same run in silence.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {
  expectations, kChromiumOnly, kLevelPrompt, servedBrowser, sleep, waitFor,
} from './browser.mjs';

const kGreeting = expectations(['greeting']).toString();

const served = servedBrowser();

// The page's status once it offers another run.
function endOfRun(game) {
  return waitFor('the end of the run', async () => {
    const status = await game.status();
    return status.again ? status : undefined;
  });
}

// xterm's colour numbers (ANSI, 0 to 15) of the first character of a terminal line.
async function lineColour(game, text) {
  return game.page.evaluate((wanted) => {
    const buffer = window.quintarTest.terminal.buffer.active;
    for (let y = 0; y < buffer.length; ++y) {
      const line = buffer.getLine(y);
      const x = line.translateToString().indexOf(wanted);
      if (x >= 0) return line.getCell(x).getFgColor();
    }
    return null;
  }, text);
}

test('greeting, speed line and level prompt are byte for byte the desktop program\'s', async () => {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  // A moment more: nothing may follow the prompt until a key is typed.
  await sleep(300);
  assert.equal(await game.text(), kGreeting);
  const bytes = Buffer.from(await game.bytes()).toString('latin1');
  assert.ok(bytes.startsWith('\x1b[37;40m\x1b[H\x1b[2J\x1b[91;40m'),
            'cleared to black, then light red on black');
  // The colours of the EGA text console, as a terminal shows them: ANSI 9 light red, 12 light
  // blue, 11 yellow, 7 light grey.
  assert.equal(await lineColour(game, 'Hello!'), 9);
  assert.equal(await lineColour(game, "I'm QUINTAR"), 12);
  assert.equal(await lineColour(game, 'You can use'), 11);
  assert.equal(await lineColour(game, 'Loading'), 7);
  assert.equal(await lineColour(game, kLevelPrompt), 7);
  // ESC at the level prompt has its message; another key that is no level just asks again.
  await game.pressOnTerminal(['Escape']);
  await game.waitForText(kLevelPrompt + "Don't use ESC yet.\n");
  await game.typeInTerminal('0');
  await sleep(300);
  const lines = '                     ' + kLevelPrompt;
  assert.equal((await game.text()).slice(kGreeting.length),
               "Don't use ESC yet.\n\n\n\n" + lines + '\n\n\n' + lines);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('leaving prints the summary; after the closing prompt the page offers another run',
     async () => {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  const end = await game.leaveAfterOneGame();
  // Level 9: 110 - 10 for the piece, less 2 x 9 for its preview.
  assert.equal(end.score, 82);
  assert.equal((await game.status()).again, false, 'the run waits for Enter');
  await game.pressOnTerminal(['Enter']);
  const ended = await endOfRun(game);
  assert.equal(ended.text, 'The game has ended.');
  assert.equal(ended.screenShown, false);
  await Promise.all([game.page.waitForNavigation(), game.page.click('#again')]);
  await game.waitForText(kLevelPrompt);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a short high-score file in the page\'s storage stops the run with run-time error 100',
     async () => {
  const whole = expectations(['low-table']);
  const game = await served.open({stored: whole.subarray(0, 149)});
  await game.waitForText('Runtime error 100 at LoadHighScores.\n');
  const text = await game.text();
  assert.ok(text.includes("'7', '8', '9', SPACE (and ESC).\n\n\n\nRuntime error 100 at " +
                          'LoadHighScores.\n'), text);
  assert.ok(!text.includes('Loading'), 'the run stops before the speed measurement');
  await game.page.waitForSelector('#set-aside:not([hidden])', {visible: true});
  const ended = await game.status();
  assert.equal(ended.again, false, 'no Start again, which would only meet the damaged table again');
  assert.equal(ended.text,
               'The game has ended (exit code 100). The stored high scores are damaged.');
  assert.deepEqual([...await game.storedFile()], [...whole.subarray(0, 149)],
                   'the short file is left as it was');
  await game.close();
});

// Before the page's scripts: a browser without Web Audio.
function removeWebAudio() {
  for (const name of ['AudioContext', 'webkitAudioContext', 'OfflineAudioContext',
                      'webkitOfflineAudioContext']) {
    delete window[name];
  }
}

test('with no Web Audio at all the game plays silent and the run ends as usual', async () => {
  const game = await served.open({stored: null, beforeLoad: removeWebAudio});
  await game.waitForText(kLevelPrompt);
  assert.equal(await game.page.evaluate(() => typeof AudioContext + typeof webkitAudioContext),
               'undefinedundefined');
  // The tones the game asks for, on their way to the missing speaker.
  await game.page.evaluate(() => {
    window.quintarTones = [];
    const tone = Module.quintarPage.tone;
    Module.quintarPage.tone = (hertz, at) => {
      window.quintarTones.push(hertz);
      tone(hertz, at);
    };
  });
  // A real key press: the first one, which starts the sound where there is any. Level 1 falls
  // slowly enough for the move to be seen before the piece lands, even on a busy machine.
  await game.pressOnTerminal(['1']);
  const before = (await game.waitForFallingPiece()).piece;
  await game.pressOnScreen(['ArrowLeft']);
  await game.waitForScreen('the piece a column to the left',
                           (s) => s.piece !== null && s.piece.column === before.column - 1);
  await game.pressOnScreen(['Escape']);
  const end = await game.waitForPrompt('ANOTHER (Y/N)');
  // The tones were asked for: last, the end of the game's two, each followed by silence.
  const tones = await game.page.evaluate(() => window.quintarTones);
  assert.deepEqual(tones.slice(-4), [456, 0, 228, 0], String(tones));
  await game.pressOnScreen(['n']);
  const text = await game.waitForText('  PRESS ENTER \n');
  assert.ok(text.endsWith(expectations(['summary', '1', String(end.score)]).toString()),
            text.slice(-700));
  await game.pressOnTerminal(['Enter']);
  const ended = await endOfRun(game);
  assert.equal(ended.text, 'The game has ended.');
  assert.deepEqual(game.errors, []);
  await game.close();
});

// A page of its own, on a file:// address: chromium's.
test('opened from a file on disk the page says to serve its folder', kChromiumOnly, async () => {
  const site = process.env.QUINTAR_WEB_SITE ?? fileURLToPath(new URL('../../build/web', import.meta.url));
  const page = await served.chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  await page.goto(pathToFileURL(join(site, 'index.html')).href);
  const advice = await page.waitForSelector('#advice:not([hidden])', {visible: true});
  assert.match(await advice.evaluate((e) => e.textContent), /Serve this folder \(make serve/);
  assert.equal(await page.$eval('#status', (e) => e.textContent),
               'The game cannot start from a file.');
  // No control that needs the game is offered.
  const controls = await page.$$eval('#bar button, #bar a', (all) => all
      .filter((control) => control.getClientRects().length > 0).map((control) => control.id));
  assert.deepEqual(controls, []);
  // Keys meet no game, and no fault: the page does not try what it cannot.
  await page.mouse.click(5, 200);
  for (const key of ['a', 'Enter', 'Space', 'ArrowLeft', 'Escape']) await page.keyboard.press(key);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  assert.deepEqual(errors, []);
  await page.close();
});

test('served, the page gives no advice about files', async () => {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  assert.equal(await game.page.$eval('#advice', (e) => e.hidden), true);
  await game.close();
});
