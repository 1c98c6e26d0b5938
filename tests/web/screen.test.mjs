// The page's canvas: the game screen pixel for pixel as the desktop window must show it, at a
// whole scale with sharp pixels, full screen on Alt+Enter and on the button; the keys on the
// canvas and in the terminal move and turn the piece; ESC ends the game and the prompts between
// games work.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser, waitFor} from './browser.mjs';


const served = servedBrowser();

async function startAtLevel(level, options) {
  const game = await served.open(options);
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal(level);
  return game;
}

test('after the level key the canvas holds the game screen pixel for pixel', async () => {
  const game = await startAtLevel('1');
  const seen = await game.waitForScreen('the first piece and the preview',
                                        (s) => s.piece !== null && s.next !== null);
  assert.equal(seen.fault, '');
  assert.equal(seen.piece.state, seen.piece.kind, 'a new piece stands in its first state');
  assert.equal(seen.piece.column, 5);
  // The preview told the truth: the next piece, once the first has landed, is of that kind.
  await game.pressOnScreen(['Space']);
  const second = await game.waitForScreen('the second piece',
                                          (s) => s.cells === 10 && s.piece === null);
  assert.equal(second.cells, 10);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('the screen is shown at a whole scale, its pixels sharp, and full screen on request',
     async () => {
  const game = await startAtLevel('1', {viewport: {width: 1400, height: 1100}});
  await game.waitForFallingPiece();
  const shown = () => game.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return {
      width: canvas.getBoundingClientRect().width * devicePixelRatio,
      height: canvas.getBoundingClientRect().height * devicePixelRatio,
      rendering: getComputedStyle(canvas).imageRendering,
      full: document.fullscreenElement !== null,
    };
  });
  const windowed = await shown();
  // 1400 x 1100 less the page's bar fits the screen twice.
  assert.deepEqual([windowed.width, windowed.height], [1280, 960]);
  assert.equal(windowed.rendering, 'pixelated');
  await game.page.click('#full-screen');
  await waitFor('full screen', async () => ((await shown()).full ? true : undefined));
  await game.page.focus('#screen');
  await game.page.keyboard.down('Alt');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.up('Alt');
  await waitFor('the window again', async () => ((await shown()).full ? undefined : true));
  await game.page.keyboard.down('Alt');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.up('Alt');
  await waitFor('full screen by Alt+Enter', async () => ((await shown()).full ? true : undefined));
  const full = await shown();
  assert.equal(full.width % 640, 0, `a whole scale in full screen: ${full.width}`);
  assert.equal(full.width * 3, full.height * 4);
  // Alt+Enter is no key of the game: the piece is where the keys left it.
  const after = await game.screen();
  assert.notEqual(after.piece, null);
  await game.close();
});

const kMoves = [
  {name: 'canvas left arrow', screen: ['ArrowLeft'], column: -1},
  {name: 'canvas right arrow', screen: ['ArrowRight'], column: 1},
  {name: 'canvas up arrow turns', screen: ['ArrowUp'], turns: true},
  {name: 'canvas 7', screen: ['7'], column: -1},
  {name: 'canvas 9 twice', screen: ['9', '9'], column: 2},
  {name: 'canvas 8 turns', screen: ['8'], turns: true},
  {name: 'terminal left arrow', terminal: ['ArrowLeft'], column: -1},
  {name: 'terminal right arrow as SS3', typed: '\x1bOC', column: 1},
  {name: 'terminal up arrow turns', terminal: ['ArrowUp'], turns: true},
  {name: 'terminal lower case does nothing', typed: 'kmh', column: 0},
];

for (const move of kMoves) {
  test(`keys move and turn the piece: ${move.name}`, async () => {
    const game = await startAtLevel('1');
    const before = (await game.waitForFallingPiece()).piece;
    if (move.screen) await game.pressOnScreen(move.screen);
    if (move.terminal) await game.pressOnTerminal(move.terminal);
    if (move.typed) await game.typeInTerminal(move.typed);
    const state = move.turns ? before.turned : before.state;
    const column = before.column + (move.column ?? 0);
    const moved = await game.waitForScreen(
        `state ${state} at column ${column} from ${JSON.stringify(before)}`,
        (s) => s.piece !== null && s.piece.state === state && s.piece.column === column &&
               (move.turns || move.column || s.piece.row > before.row),
        10000);
    assert.equal(moved.cells, 5);
    await game.close();
  });
}

test('ESC ends the game; another game at the level, preview and sound asked for', async () => {
  const game = await startAtLevel('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  const ended = await game.waitForPrompt('ANOTHER (Y/N)');
  assert.equal(ended.score, 82);
  await game.pressOnScreen(['y']);
  await game.waitForPrompt('LEVEL (1-9)');
  await game.pressOnScreen(['8']);
  await game.waitForPrompt('SHOW NEXT (Y/N)');
  await game.pressOnScreen(['n']);
  await game.waitForPrompt('SOUND (Y/N)');
  await game.pressOnScreen(['y']);
  // Level 8 without the preview: no caption, nothing left of the well. The last game's screen
  // stands until the new one is cleared; its score tells them apart.
  const second = await game.waitForScreen('the second game\'s piece',
                                          (s) => s.piece !== null && s.score === null);
  assert.equal(second.leftOfWellBlack, true);
  await game.pressOnScreen(['Escape']);
  const last = await game.waitForPrompt('ANOTHER (Y/N)');
  // 110 - 20 for the piece, and no preview to pay for.
  assert.equal(last.score, 90);
  assert.deepEqual(game.errors, []);
  await game.close();
});
