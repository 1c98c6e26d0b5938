// The page fitted to its window: the terminal's 80 x 25 and the screen's 640 x 480 each as large
// as the window allows, centred, with nothing to scroll; the screen at a whole scale of device
// pixels, sharp, where one of at least 2 fits (every pixel of the game as wide as every other),
// below that as large as it fits, drawn smoothly. Each window's screenshots are kept in
// build/web-screenshots for a look.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser, waitFor} from './browser.mjs';


const served = servedBrowser();
const kShots = fileURLToPath(new URL('../../build/web-screenshots', import.meta.url));

// Each window, and what the screen must be in it: its width in device pixels (the bar takes 40 px
// of the height) and how it is drawn.
const kWindows = [
  {width: 400, height: 300, screenWidth: 344, rendering: 'auto'},
  {width: 1366, height: 768, screenWidth: 968, rendering: 'auto'},
  {width: 1366, height: 768, deviceScaleFactor: 2, screenWidth: 1920, rendering: 'pixelated'},
  {width: 1920, height: 1080, screenWidth: 1280, rendering: 'pixelated'},
  {width: 2560, height: 1440, screenWidth: 1280, rendering: 'pixelated'},
  // A phone standing: the width filled.
  {width: 390, height: 844, deviceScaleFactor: 3, screenWidth: 1168, rendering: 'auto'},
];

// Where the part that shows stands, against the window and the area below the bar.
function placement(game, selector) {
  return game.page.evaluate((selector) => {
    const scroller = document.scrollingElement;
    const part = document.querySelector(selector).getBoundingClientRect();
    const view = document.getElementById('view').getBoundingClientRect();
    return {
      scrolls: scroller.scrollWidth > innerWidth || scroller.scrollHeight > innerHeight,
      inside: part.left >= view.left && part.top >= view.top && part.right <= view.right + 0.5 &&
              part.bottom <= view.bottom + 0.5,
      // How far from centred, in pixels, across and down.
      offCentre: [Math.abs((part.left - view.left) - (view.right - part.right)),
                  Math.abs((part.top - view.top) - (view.bottom - part.bottom))],
      width: part.width,
      height: part.height,
      share: (part.width * part.height) / (innerWidth * innerHeight),
      view: {width: view.width, height: view.height},
      rendering: getComputedStyle(document.querySelector(selector)).imageRendering,
    };
  }, selector);
}

// The terminal's cells fill the area in one direction: a font a pixel larger would not fit.
function terminalFillsArea(shown) {
  const slack = Math.min(shown.view.width / shown.width, shown.view.height / shown.height);
  return slack < 1 + 2 / Math.min(shown.width / 80, shown.height / 25);
}

for (const size of kWindows) {
  const ratio = size.deviceScaleFactor ?? 1;
  const name = `${size.width}x${size.height}` + (ratio === 1 ? '' : `@${ratio}`);
  test(`in a ${size.width} x ${size.height} window at ${ratio} device pixels a pixel the ` +
       'terminal and the screen fill it, centred', async () => {
    mkdirSync(kShots, {recursive: true});
    const game = await served.open({viewport: {width: size.width, height: size.height,
                                               deviceScaleFactor: ratio}});
    await game.waitForText(kLevelPrompt);
    const terminal = await placement(game, '#terminal .xterm-screen');
    await game.page.screenshot({path: join(kShots, `${name}-terminal.png`)});
    assert.equal(terminal.scrolls, false, 'the terminal: nothing to scroll');
    assert.equal(terminal.inside, true, 'the terminal: all of its 80 x 25 in view');
    assert.ok(terminal.offCentre.every((d) => d <= 2), `terminal centred: ${terminal.offCentre}`);
    assert.ok(terminalFillsArea(terminal), `the terminal as large as it fits: ${terminal.width} x ` +
              `${terminal.height} in ${terminal.view.width} x ${terminal.view.height}`);

    await game.typeInTerminal('1');
    await game.waitForFallingPiece();
    const screen = await placement(game, '#screen');
    await game.page.screenshot({path: join(kShots, `${name}-screen.png`)});
    assert.equal(screen.scrolls, false, 'the screen: nothing to scroll');
    assert.equal(screen.inside, true, 'the screen: all of it in view');
    assert.ok(screen.offCentre.every((d) => d <= 1), `screen centred: ${screen.offCentre}`);
    assert.deepEqual([Math.round(screen.width * ratio), Math.round(screen.height * ratio),
                      screen.rendering],
                     [size.screenWidth, size.screenWidth * 3 / 4, size.rendering]);
    console.log(`${size.width} x ${size.height}: the screen ${screen.width} x ${screen.height}, ` +
                `${(screen.share * 100).toFixed(1)} % of the window; the terminal ` +
                `${Math.round(terminal.width)} x ${Math.round(terminal.height)}, ` +
                `${(terminal.share * 100).toFixed(1)} %`);
    assert.deepEqual(game.errors, []);
    await game.close();
  });
}

test('the window made smaller and larger in play fits the screen again', async () => {
  const game = await served.open({viewport: {width: 1920, height: 1080}});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  // The new size is fitted when the browser has told the page of it.
  const fitted = (width) => waitFor(`the screen ${width} wide`, async () => {
    const shown = await placement(game, '#screen');
    return shown.width === width ? shown : undefined;
  });
  await game.page.setViewport({width: 800, height: 600});
  const smaller = await fitted(744);
  assert.deepEqual([smaller.scrolls, smaller.inside], [false, true]);
  await game.page.setViewport({width: 2000, height: 1600});
  const larger = await fitted(1920);
  assert.deepEqual([larger.scrolls, larger.inside], [false, true]);
  assert.deepEqual(game.errors, []);
  await game.close();
});
