// One focus for the whole page: a click anywhere leaves the keys with the game and no game key
// scrolls the page; full screen is the whole game's, from the button and from Alt+Enter in the
// terminal and on the screen, at the level prompt, in play and at a question; the browser's own
// keys (Tab, the function keys, Ctrl and Alt shortcuts) reach the browser; every control of the
// bar, once used, gives the keys back to the game.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLevelPrompt, openGame, servedBrowser, waitFor} from './browser.mjs';


const served = servedBrowser();

async function atLevelPrompt(options) {
  const game = await served.open(options);
  await game.waitForText(kLevelPrompt);
  return game;
}

async function inPlay(options) {
  const game = await atLevelPrompt(options);
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  return game;
}

function scrolled(game) {
  return game.page.evaluate(() => ({
    x: window.scrollX, y: window.scrollY,
    top: document.scrollingElement.scrollTop + document.body.scrollTop,
    main: document.getElementById('view').scrollTop,
  }));
}

// Places on the page away from the game's own elements, as a page's coordinates.
const kClickPlaces = [
  {name: 'the bar\'s title', at: (b) => ({x: b.title.x + 5, y: b.title.y + 5})},
  {name: 'the page beside the screen', at: (b) => ({x: 5, y: b.view.y + b.view.height / 2})},
  {name: 'the page\'s bottom margin', at: (b) => ({x: b.view.width / 2, y: b.view.bottom - 2})},
];

async function boxes(game) {
  return game.page.evaluate(() => ({
    title: document.getElementById('title').getBoundingClientRect().toJSON(),
    view: document.getElementById('view').getBoundingClientRect().toJSON(),
  }));
}

for (const place of kClickPlaces) {
  test(`after a click on ${place.name}, keys reach the game and scroll nothing`, async () => {
    const game = await atLevelPrompt({viewport: {width: 1200, height: 700}});
    let at = place.at(await boxes(game));
    await game.page.mouse.click(at.x, at.y);
    // The level key goes to the game: the screen comes.
    await game.page.keyboard.press('9');
    const before = (await game.waitForFallingPiece()).piece;
    at = place.at(await boxes(game));
    await game.page.mouse.click(at.x, at.y);
    await game.page.keyboard.press('ArrowLeft');
    await game.waitForScreen('the piece shifted left',
                             (s) => s.piece !== null && s.piece.column === before.column - 1);
    for (const key of ['ArrowDown', 'Space', 'PageDown', 'End']) {
      await game.page.mouse.click(at.x, at.y);
      await game.page.keyboard.press(key);
    }
    await game.waitForScreen('pieces dropped', (s) => s.cells >= 10);
    assert.deepEqual(await scrolled(game), {x: 0, y: 0, top: 0, main: 0});
    assert.deepEqual(game.errors, []);
    await game.close();
  });
}

function fullScreenState(game) {
  return game.page.evaluate(() => {
    const shown = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return box.width > 0 && box.height > 0;
    };
    return {
      element: document.fullscreenElement?.id ?? null,
      terminal: shown('terminal'),
      screen: shown('screen'),
    };
  });
}

async function altEnter(game) {
  await game.page.keyboard.down('Alt');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.up('Alt');
}

async function waitForFullScreen(game, wanted) {
  return waitFor(`full screen ${wanted ? 'on' : 'off'}`, async () => {
    const state = await fullScreenState(game);
    return (state.element === 'game') === wanted ? state : undefined;
  });
}

test('full screen holds the whole game, the terminal and the screen, at every moment',
     async () => {
  const game = await atLevelPrompt();
  // The button at the level prompt: the terminal shows in full screen and still takes the keys.
  await game.page.click('#full-screen');
  assert.deepEqual(await waitForFullScreen(game, true),
                   {element: 'game', terminal: true, screen: false});
  await game.page.keyboard.press('1');
  await game.waitForFallingPiece();
  assert.deepEqual(await fullScreenState(game), {element: 'game', terminal: false, screen: true});
  // Alt+Enter on the screen in play, both ways; the piece plays on.
  await altEnter(game);
  await waitForFullScreen(game, false);
  await altEnter(game);
  await waitForFullScreen(game, true);
  const before = (await game.screen()).piece;
  await game.page.keyboard.press('ArrowRight');
  await game.waitForScreen('the piece shifted in full screen',
                           (s) => s.piece !== null && s.piece.column === before.column + 1);
  // At a question Alt+Enter takes it out, and the button puts it back.
  await game.page.keyboard.press('Escape');
  await game.waitForPrompt('ANOTHER (Y/N)');
  await altEnter(game);
  await waitForFullScreen(game, false);
  await game.page.click('#full-screen');
  await waitForFullScreen(game, true);
  await game.page.keyboard.press('n');
  await game.waitForText('PRESS ENTER');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a browser that offers no full screen shows no button for it, and the game plays on',
     async () => {
  const game = await inPlay({beforeLoad: () => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false});
  }});
  assert.equal(await game.page.$eval('#full-screen', (button) => button.hidden), true);
  await altEnter(game);
  const before = (await game.screen()).piece;
  await game.page.keyboard.press('ArrowRight');
  await game.waitForScreen('the piece shifted',
                           (s) => s.piece !== null && s.piece.column === before.column + 1);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('Alt+Enter in the terminal switches full screen and sends the game nothing', async () => {
  const game = await atLevelPrompt();
  const before = await game.text();
  await game.page.focus('#terminal textarea');
  await altEnter(game);
  await waitForFullScreen(game, true);
  await altEnter(game);
  await waitForFullScreen(game, false);
  // An ESC would have answered the level prompt with its message.
  await game.page.keyboard.press('2');
  await game.waitForFallingPiece();
  assert.equal((await game.text()).slice(before.length).includes('ESC'), false);
  await game.close();
});

// Real presses with the focus on `selector`: for each, whether something took it (its default
// prevented) and what the terminal sent the game meanwhile.
async function pressAndWatch(game, selector, presses) {
  await game.page.evaluate(() => {
    if (window.quintarKeys) return;
    window.quintarKeys = {events: [], sent: []};
    window.addEventListener('keydown', (event) => window.quintarKeys.events.push(event), true);
    window.quintarTest.terminal.onData((data) => window.quintarKeys.sent.push(data));
  });
  const seen = [];
  for (const {key, modifier} of presses) {
    await game.page.focus(selector);
    if (modifier) await game.page.keyboard.down(modifier);
    await game.page.keyboard.press(key);
    if (modifier) await game.page.keyboard.up(modifier);
    seen.push(await game.page.evaluate(() => {
      const keys = window.quintarKeys;
      const event = keys.events.filter((e) => !['Shift', 'Control', 'Alt'].includes(e.key)).pop();
      const result = {key: event.key, taken: event.defaultPrevented, sent: keys.sent};
      keys.events = [];
      keys.sent = [];
      return result;
    }));
  }
  return seen;
}

const kBrowserKeys = [
  {key: 'Tab'}, {key: 'Tab', modifier: 'Shift'},
  {key: 'F1'}, {key: 'F5'}, {key: 'F10'}, {key: 'F11'}, {key: 'F12'},
  {key: 'KeyR', modifier: 'Control'}, {key: 'KeyL', modifier: 'Control'},
  {key: 'KeyF', modifier: 'Control'}, {key: 'ArrowLeft', modifier: 'Alt'},
];

test('the browser\'s own keys reach the browser, the game\'s are taken', async () => {
  const game = await atLevelPrompt();
  for (const seen of await pressAndWatch(game, '#terminal textarea', kBrowserKeys)) {
    assert.deepEqual([seen.taken, seen.sent], [false, []], `terminal: ${seen.key}`);
  }
  const [up] = await pressAndWatch(game, '#terminal textarea', [{key: 'ArrowUp'}]);
  assert.deepEqual(up.sent, ['\x1b[A'], 'the terminal sends the game its arrow');
  await game.typeInTerminal('1');
  const before = (await game.waitForFallingPiece()).piece;
  for (const seen of await pressAndWatch(game, '#screen', kBrowserKeys)) {
    assert.equal(seen.taken, false, `screen: ${seen.key}`);
  }
  // None of them moved the piece, which is still in its place after a row's fall at most.
  const after = (await game.screen()).piece;
  assert.deepEqual([after.column, after.state], [before.column, before.state]);
  // ESC before the drops: a key that comes while a landed piece's pause runs is thrown away.
  const gameKeys = [{key: '7'}, {key: 'Escape'}, {key: 'ArrowDown'}, {key: 'Space'}];
  for (const seen of await pressAndWatch(game, '#screen', gameKeys)) {
    assert.equal(seen.taken, true, `screen: ${seen.key}`);
  }
  await game.waitForPrompt('ANOTHER (Y/N)');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('Tab and Shift+Tab move the focus out of the game', async () => {
  const game = await atLevelPrompt();
  const focused = () => game.page.evaluate(() => {
    const active = document.activeElement;
    return active.id || active.className || active.tagName;
  });
  await game.page.focus('#terminal textarea');
  await game.page.keyboard.down('Shift');
  await game.page.keyboard.press('Tab');
  await game.page.keyboard.up('Shift');
  assert.equal(await focused(), 'full-screen');
  await game.page.keyboard.press('Tab');
  assert.notEqual(await focused(), 'full-screen');
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  await game.page.focus('#screen');
  await game.page.keyboard.press('Tab');
  assert.notEqual(await focused(), 'screen');
  // The game got no Tab: no piece moved, and the game plays on.
  assert.deepEqual(game.errors, []);
  await game.close();
});

// The bar's controls, each used as a player would, by `how`: a click, or Enter with the focus on
// it. A run's record is kept, so that the download link shows.
const kBarControls = [
  {name: 'Full screen', selector: '#full-screen', done: (game) => waitForFullScreen(game, true)},
  {name: 'Open a record, its dialog cancelled', selector: '#open-record', chooser: true},
  {name: 'Download the record', selector: '#download-record'},
];

for (const control of kBarControls) {
  for (const how of ['click', 'Enter']) {
    test(`after ${control.name} (${how}), the game's keys go to the game`, async () => {
      // Downloads refused, so that the link leaves no file behind.
      const context = await served.chromium.browser.createBrowserContext(
          {downloadBehavior: {policy: 'deny'}});
      const game = await openGame(context, served.server.address, {beforeLoad: () => {
        localStorage.setItem('quintar-last-record', 'QUINTAR record 1 level 1 preview on sound on\n');
      }});
      await game.waitForText(kLevelPrompt);
      // Level 1: the piece falls slowly enough that only the drop lands it soon.
      await game.typeInTerminal('1');
      await game.waitForFallingPiece();
      // The file dialog is the page's to see (chromium's own, by its DevTools protocol).
      const chooser = control.chooser ? game.page.waitForFileChooser() : null;
      if (how === 'click') {
        await game.page.click(control.selector);
      } else {
        await game.page.focus(control.selector);
        await game.page.keyboard.press('Enter');
      }
      if (chooser) await (await chooser).cancel();
      if (control.done) await control.done(game);
      // Space drops the piece, rather than pressing the control again.
      await game.page.keyboard.press('Space');
      await game.waitForScreen('the piece dropped', (s) => s.cells >= 10, 5000);
      assert.equal(await game.page.evaluate(() => document.activeElement.id), 'screen');
      assert.deepEqual(game.errors, []);
      await game.close();
      await context.close();
    });
  }
}
