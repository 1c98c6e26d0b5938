// A touch-only player on a phone, in a phone-sized window of the phone's pixel ratio, tapping
// with WebDriver's touch pointer (chromium's phone emulation; in Firefox, which says nothing of a
// touch screen over WebDriver BiDi, the controls come at the first touch, as on a touch screen
// that did not say so): the controls offer the keys the game reads at each moment (the digits at
// the level prompt, shift, turn, drop and ESC in play, Y and N at the questions, a field for the
// phone's keyboard at the name, Enter at the end), laid out below the game when the phone stands
// and beside it when it lies, and a whole game is played from the level prompt to the summary
// with taps.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  expectations, kChromiumOnly, kEngine, kLevelPrompt, servedBrowser, waitFor,
} from './browser.mjs';

// WebKitGTK's WebDriver performs a touch pointer's actions as a mouse's (pointer events of type
// "mouse", no touch events), and MiniBrowser's window is never narrower than 447 CSS px at a
// pixel ratio of 1: no phone there.
const kPhone = {skip: kEngine === 'webkit' && 'WebKitGTK has no touch screen to offer'};

const served = servedBrowser();

const kPortrait = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kLandscape = {...kPortrait, width: 844, height: 390, isLandscape: true};

// The touch buttons that show now, by their key, with their boxes, the bar's controls beside them
// by their id; and the canvas's box.
function controls(game) {
  return game.page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    const showing = (selector) => [...document.querySelectorAll(selector)]
        .filter((element) => element.getClientRects().length > 0);
    const shown = showing('#game button[data-key]')
        .map((button) => ({key: button.dataset.key, ...box(button)}));
    const bar = showing('#bar button, #bar a').map((control) => ({key: control.id, bar: true, ...box(control)}));
    const field = document.getElementById('name-field');
    const barBox = box(document.getElementById('bar'));
    return {
      keys: shown.map((button) => button.key),
      buttons: [...shown, ...bar],
      nameField: field.getClientRects().length > 0 ? {key: 'the name field', ...box(field)} : null,
      canvas: document.getElementById('stage').hidden ? null
                                                      : box(document.getElementById('screen')),
      scrolls: document.scrollingElement.scrollHeight > innerHeight ||
               document.scrollingElement.scrollWidth > innerWidth,
      // A page pushed aside by controls too wide for it moves the bar off the window's corner.
      moved: barBox.left !== 0 || barBox.top !== 0 || scrollX !== 0 || scrollY !== 0,
      window: {width: innerWidth, height: innerHeight},
    };
  });
}

async function waitForKeys(game, keys) {
  let seen = null;
  try {
    return await waitFor(`the touch keys ${keys}`, async () => {
      seen = await controls(game);
      return JSON.stringify(seen.keys) === JSON.stringify(keys) ? seen : undefined;
    });
  } catch (error) {
    error.message += `; shown: ${JSON.stringify(seen?.keys)}`;
    throw error;
  }
}

async function tap(game, key) {
  await game.page.tap(`#game button[data-key="${key}"]`);
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Every button shown, the bar's among them, and the name field, lies inside the window and off the
// screen, each big enough for a thumb, and the page stands where it was.
function assertReachable(seen, what) {
  assert.equal(seen.scrolls, false, `${what}: nothing to scroll`);
  assert.equal(seen.moved, false, `${what}: the page stays in place`);
  for (const button of [...seen.buttons, ...(seen.nameField ? [seen.nameField] : [])]) {
    assert.ok(button.left >= 0 && button.top >= 0 && button.right <= seen.window.width &&
              button.bottom <= seen.window.height, `${what}: ${button.key} inside the window`);
    assert.ok(button.width >= 44 && button.height >= 44, `${what}: ${button.key} large enough`);
    if (seen.canvas !== null) {
      assert.ok(!overlap(button, seen.canvas), `${what}: ${button.key} off the screen`);
    }
  }
}

const kDigits = ['1', '2', '3', '4', '5', '6', '7', '8', '9'];
const kPlay = ['ArrowLeft', 'ArrowRight', 'ArrowUp', ' ', 'Escape'];

// The page opened, its level tapped at the prompt: the game, its first falling piece and the
// controls in play, each set of buttons checked within reach.
async function tappedIntoPlay(options, level) {
  const game = await served.open(options);
  await game.waitForText(kLevelPrompt);
  // A first touch beside the game's controls, where the browser did not say it has a touch
  // screen.
  if (kEngine !== 'chromium') await game.page.tap('#terminal');
  assertReachable(await waitForKeys(game, kDigits), 'the level prompt');
  await tap(game, level);
  const first = await game.waitForFallingPiece();
  const play = await waitForKeys(game, kPlay);
  assertReachable(play, 'in play');
  return {game, first, play};
}

test('a whole game on a standing phone with taps: level, moves, drops, ESC, name, N, Enter', kPhone,
     async () => {
  const low = expectations(['low-table']);
  const {game, first, play} = await tappedIntoPlay({stored: low, viewport: kPortrait}, '9');
  // Standing, the touch controls are below the screen, which fills the phone's width.
  assert.ok(play.buttons.every((button) => button.bar || button.top >= play.canvas.bottom));
  assert.ok(play.canvas.width >= play.window.width - 2, `the screen ${play.canvas.width} wide`);

  await tap(game, 'ArrowLeft');
  await game.waitForScreen('the piece shifted left',
                           (s) => s.piece !== null && s.piece.column === first.piece.column - 1);
  await tap(game, ' ');
  await game.waitForScreen('the first piece dropped', (s) => s.cells >= 10);
  await tap(game, 'Escape');

  await game.waitForPrompt('Your name?');
  assert.notEqual((await waitForKeys(game, ['Enter'])).nameField, null);
  // The field brings up the phone's keyboard; what it types goes to the game, and the field stays
  // empty.
  await game.page.tap('#name-field');
  await game.page.keyboard.type('Tap');
  assert.equal(await game.page.$eval('#name-field', (field) => field.value), '');
  await tap(game, 'Enter');

  await game.waitForPrompt('ANOTHER (Y/N)');
  assertReachable(await waitForKeys(game, ['y', 'n']), 'a question');
  await tap(game, 'n');
  const text = await game.waitForText('  PRESS ENTER \n');
  assertReachable(await waitForKeys(game, ['Enter']), 'the closing prompt');
  // The summary fills the terminal's 25 rows, and there is nothing above them to scroll to.
  assert.equal(await game.page.evaluate(() => window.quintarTest.terminal.buffer.active.length), 25);
  await tap(game, 'Enter');
  await game.page.waitForSelector('#again:not([hidden])');
  assert.deepEqual(await game.status(), {text: 'The game has ended.', again: true,
                                         screenShown: false});
  assertReachable(await controls(game), 'the end');
  const saved = await game.storedFile();
  const table = JSON.parse(expectations(['table'], saved).toString());
  assert.equal(table[0].name, 'Tap.......');
  assert.ok(text.endsWith(expectations(['summary', '1', String(table[0].score)], saved).toString()),
            text.slice(-700));
  assert.deepEqual((await controls(game)).keys, []);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('on a phone lying down the controls stand beside the screen and steer the piece', kPhone,
     async () => {
  const {game, first, play} = await tappedIntoPlay({stored: null, viewport: kLandscape}, '1');
  const left = play.buttons.filter((button) => !button.bar && button.right <= play.canvas.left);
  const right = play.buttons.filter((button) => !button.bar && button.left >= play.canvas.right);
  assert.deepEqual(left.map((button) => button.key).sort(), ['ArrowLeft', 'ArrowRight']);
  assert.deepEqual(right.map((button) => button.key).sort(), [' ', 'ArrowUp', 'Escape']);
  assert.ok(play.canvas.height >= play.window.height / 2, `the screen ${play.canvas.height} high`);

  await tap(game, 'ArrowRight');
  await game.waitForScreen('the piece shifted right',
                           (s) => s.piece !== null && s.piece.column === first.piece.column + 1);
  // Kind 2 looks the same after any turn and is never turned.
  if (first.piece.kind !== 2) {
    await tap(game, 'ArrowUp');
    await game.waitForScreen('the piece turned',
                             (s) => s.piece !== null && s.piece.state !== first.piece.state);
  }
  await tap(game, 'Escape');
  await game.waitForPrompt('ANOTHER (Y/N)');
  await tap(game, 'y');
  await game.waitForPrompt('LEVEL (1-9)');
  assertReachable(await waitForKeys(game, kDigits), 'the level question');
  assert.deepEqual(game.errors, []);
  await game.close();
});

// The bar's message at the end of the run: all of it in the window, none of it cut off.
function endMessage(game) {
  return game.page.evaluate(() => {
    const status = document.getElementById('status');
    const box = status.getBoundingClientRect();
    const again = document.getElementById('again').getBoundingClientRect();
    const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth && b.bottom <= innerHeight;
    return {text: status.textContent, readable: inside(box) && status.scrollWidth <= status.clientWidth,
            again: inside(again)};
  });
}

// Small phones and a large one, standing and lying: at every moment of a game every control is in
// reach and the page stays in place; at the end the bar's message can be read.
const kPhones = [
  {width: 320, height: 568, deviceScaleFactor: 2},
  {width: 360, height: 640, deviceScaleFactor: 3},
  {width: 412, height: 915, deviceScaleFactor: 2.625},
];
for (const phone of kPhones) {
  for (const lying of [false, true]) {
    const size = lying ? {width: phone.height, height: phone.width} : phone;
    const viewport = {...phone, ...size, isMobile: true, hasTouch: true, isLandscape: lying};
    test(`on a ${size.width} x ${size.height} phone every control is in reach at every moment`, kPhone,
         async () => {
      const {game} = await tappedIntoPlay({stored: expectations(['low-table']), viewport}, '9');
      await tap(game, 'Escape');
      await game.waitForPrompt('Your name?');
      assertReachable(await waitForKeys(game, ['Enter']), 'the name');
      await game.page.tap('#name-field');
      await game.page.keyboard.type('A');
      await tap(game, 'Enter');
      await game.waitForPrompt('ANOTHER (Y/N)');
      assertReachable(await waitForKeys(game, ['y', 'n']), 'a question');
      await tap(game, 'n');
      await game.waitForText('  PRESS ENTER \n');
      assertReachable(await waitForKeys(game, ['Enter']), 'the closing prompt');
      await tap(game, 'Enter');
      await game.page.waitForSelector('#again:not([hidden])');
      assert.deepEqual(await endMessage(game),
                       {text: 'The game has ended.', readable: true, again: true});
      assert.deepEqual(game.errors, []);
      await game.close();
    });
  }
}

// A word composed is set through chromium's protocol alone.
test('a name the phone\'s keyboard is still composing when Enter is tapped is the name entered',
     kChromiumOnly, async () => {
  const {game} = await tappedIntoPlay({stored: expectations(['low-table']), viewport: kPortrait}, '9');
  await tap(game, 'Escape');
  await game.waitForPrompt('Your name?');
  await waitForKeys(game, ['Enter']);
  await game.page.tap('#name-field');
  // A phone's keyboard composes a word letter by letter (for its suggestions) and commits it
  // only at a space, its own Enter, or when asked to.
  const ime = await game.page.createCDPSession();
  for (const word of ['A', 'An', 'Ann']) {
    await ime.send('Input.imeSetComposition',
                   {text: word, selectionStart: word.length, selectionEnd: word.length});
  }
  await tap(game, 'Enter');
  await game.waitForPrompt('ANOTHER (Y/N)');
  const table = JSON.parse(expectations(['table'], await game.storedFile()).toString());
  assert.equal(table[0].name, 'Ann.......');
  await ime.detach();
  assert.deepEqual(game.errors, []);
  await game.close();
});

// A browser whose keyboard covers the page rather than make the window smaller tells so only by
// its visual viewport, which shrinks. Stood in for here by a visual viewport whose height the test
// sets: window.quintarTestKeyboard(height) opens the keyboard, (null) closes it.
function keyboardOverThePage() {
  const visible = new EventTarget();
  let height = null;
  Object.defineProperties(visible, {
    height: {get: () => height ?? innerHeight},
    width: {get: () => innerWidth},
    scale: {value: 1},
    offsetTop: {value: 0},
    offsetLeft: {value: 0},
  });
  Object.defineProperty(window, 'visualViewport', {value: visible});
  window.quintarTestKeyboard = (shown) => {
    height = shown;
    visible.dispatchEvent(new Event('resize'));
  };
}

test('a phone\'s keyboard over the page at the name leaves the screen and the field in view',
     kPhone, async () => {
  const {game} = await tappedIntoPlay({stored: expectations(['low-table']),
                                       viewport: {...kPortrait, width: 360, height: 640},
                                       beforeLoad: keyboardOverThePage}, '9');
  await tap(game, 'Escape');
  await game.waitForPrompt('Your name?');
  const before = await waitForKeys(game, ['Enter']);
  await game.page.tap('#name-field');
  // The phone's keyboard takes the lower 45 % of the window.
  const seen = 352;
  await game.page.evaluate((height) => window.quintarTestKeyboard(height), seen);
  const above = await waitFor('the game above the keyboard', async () => {
    const shown = await controls(game);
    return shown.canvas.bottom <= seen && shown.nameField.bottom <= seen ? shown : undefined;
  });
  assert.equal(above.moved, false);
  assert.ok(above.canvas.top >= 0 && above.canvas.height > 0, 'the whole screen above the keyboard');
  await game.page.keyboard.type('Kb');
  await tap(game, 'Enter');
  await game.page.evaluate(() => window.quintarTestKeyboard(null));
  await game.waitForPrompt('ANOTHER (Y/N)');
  // The keyboard gone, the screen is as large as it was.
  await waitFor('the screen as before', async () => {
    const shown = await controls(game);
    return shown.canvas.height === before.canvas.height ? shown : undefined;
  });
  const table = JSON.parse(expectations(['table'], await game.storedFile()).toString());
  assert.equal(table[0].name, 'Kb........');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a desktop without a touch screen shows no touch controls', async () => {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  const seen = await controls(game);
  assert.deepEqual([seen.keys, seen.nameField], [[], null]);
  await game.close();
});
