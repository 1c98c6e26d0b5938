// A pause in the page lasts as long as on the desktop: the first fall step of a level 1 game and
// of a level 5 game differ by 120 units of 2.79 ms, measured from the screen's changes.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser, sleep} from './browser.mjs';

// (StepDelay + 1) x 3 units: level 1 falls a row every 273 units, level 5 every 153.
const kNominalDifference = 120 * 2.79;

const served = servedBrowser();

// The moments the screen changed, watched as often as the page's event loop allows from just
// before the level key until `milliseconds` after it.
async function screenChanges(level, milliseconds) {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  await game.page.evaluate((ms) => {
    window.quintarChanges = [];
    const until = performance.now() + ms;
    const channel = new MessageChannel();
    let last = Module._quintar_screen_changes();
    channel.port1.onmessage = () => {
      const now = Module._quintar_screen_changes();
      if (now !== last) window.quintarChanges.push(performance.now());
      last = now;
      if (performance.now() < until) channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
  }, milliseconds);
  await game.typeInTerminal(level);
  await sleep(milliseconds + 200);
  const changes = await game.page.evaluate(() => window.quintarChanges);
  await game.close();
  return changes;
}

// The game opens its screen, draws the well and pauses (90 units); then the preview and the
// piece, and the first fall step's pause; then the piece's first row down.
async function firstFallStep(level) {
  const changes = await screenChanges(level, 1800);
  const pauses = [];
  for (let i = 1; i < changes.length; ++i) {
    if (changes[i] - changes[i - 1] > 100) pauses.push(changes[i] - changes[i - 1]);
  }
  assert.ok(pauses.length >= 2, `pauses seen: ${pauses}`);
  return pauses[1];
}

test('the first fall step of level 1 outlasts level 5\'s by 120 units, within 2 %', async () => {
  const level1 = await firstFallStep('1');
  const level5 = await firstFallStep('5');
  const difference = level1 - level5;
  console.log(`first fall step: level 1 ${level1.toFixed(1)} ms, level 5 ${level5.toFixed(1)} ms,` +
              ` difference ${difference.toFixed(1)} ms (nominal ${kNominalDifference} ms)`);
  assert.ok(Math.abs(difference - kNominalDifference) <= 0.02 * kNominalDifference,
            `difference ${difference} ms`);
});
