// The page keeps the game's time: a pause lasts as long as on the desktop (the first fall step of
// a level 1 game and of a level 5 game differ by 120 units of the pauses, measured from the screen's
// changes), and the speaker's tones are scheduled for as long as the game sounds them.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {expectations, kLevelPrompt, servedBrowser, sleep, watchScreenChanges} from './browser.mjs';

// The milliseconds of one unit of the game's pauses, as the game defines it.
const kUnit = Number(expectations(['unit']));
// (StepDelay + 1) x 3 units: level 1 falls a row every 273 units, level 5 every 153.
const kNominalDifference = 120 * kUnit;

const served = servedBrowser();

// The moments the screen changed, watched as often as the page's event loop allows from just
// before the level key until `milliseconds` after it.
async function screenChanges(level, milliseconds) {
  const game = await served.open();
  await game.waitForText(kLevelPrompt);
  await watchScreenChanges(game.page, milliseconds);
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

// Before the page's scripts: every audio context made, and every change scheduled on an audio
// parameter, with the value and the audio clock's time it is scheduled for.
function recordSound() {
  window.quintarSound = {contexts: 0, changes: []};
  const Context = window.AudioContext;
  window.AudioContext = function (...args) {
    ++window.quintarSound.contexts;
    return new Context(...args);
  };
  for (const method of ['setValueAtTime', 'linearRampToValueAtTime']) {
    const original = AudioParam.prototype[method];
    AudioParam.prototype[method] = function (value, time) {
      window.quintarSound.changes.push({method, value, time});
      return original.call(this, value, time);
    };
  }
}

test('tones start after the first key and last as long as the game sounds them', async () => {
  const game = await served.open({beforeLoad: recordSound});
  await game.waitForText(kLevelPrompt);
  assert.equal(await game.page.evaluate(() => window.quintarSound.contexts), 0,
               'no sound before the first key');
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  // The landing thump, then the closing jingle: 456 Hz and 228 Hz for 50 units each. The page is
  // left alone meanwhile: reading its canvas would hold up its timers.
  await sleep(1500);
  const sound = await game.page.evaluate(() => window.quintarSound);
  await game.close();
  assert.equal(sound.contexts, 1);
  const frequency = (hertz) => sound.changes.find((c) => c.value === hertz).time;
  // A tone sounds from its frequency's moment until its fade-out starts; the fade-out of one tone
  // and the fade-in of the next take a millisecond each.
  const fadeOuts = sound.changes.filter((c) => c.method === 'linearRampToValueAtTime' && c.value === 0)
                       .map((c) => c.time - 0.001);
  const end = (start) => fadeOuts.find((t) => t > start);
  const lengths = [200, 456, 228].map((hertz) => {
    const start = frequency(hertz);
    return 1000 * (end(start + 0.0001) - start);
  });
  console.log(`tones: 200 Hz ${lengths[0].toFixed(2)} ms, 456 Hz ${lengths[1].toFixed(2)} ms,` +
              ` 228 Hz ${lengths[2].toFixed(2)} ms`);
  assert.ok(Math.abs(lengths[0] - 3 * kUnit) <= 1, `the landing thump: ${lengths[0]} ms`);
  for (const length of lengths.slice(1)) {
    assert.ok(Math.abs(length - 50 * kUnit) <= 0.02 * 50 * kUnit, `a jingle tone: ${length} ms`);
  }
});
