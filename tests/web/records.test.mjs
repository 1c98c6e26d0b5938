// Recorded games in the browser: the run's record is offered for download once the run is over
// and kept for the next visit, and a record opened on the page plays back to its recorded end,
// with nothing saved to the high scores.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser} from './browser.mjs';

const served = servedBrowser();

// The text behind the page's download link.
function offeredRecord(game) {
  return game.page.evaluate(async () => {
    const link = document.getElementById('download-record');
    return link.hidden ? null : (await fetch(link.href)).text();
  });
}

// The contrast of an element's text against the page's black: 1 (none) to 21, 4.5 legible.
function contrastOnBlack(game, selector) {
  return game.page.$eval(selector, (element) => {
    const [r, g, b] = getComputedStyle(element).color.match(/\d+(\.\d+)?/g).map(Number);
    const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    const luminance = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    return (luminance + 0.05) / 0.05;
  });
}

// "score S pieces P rows R" as the game tells it.
function tallyOf(record) {
  const [, score, pieces, rows] = record.match(/\nscore (-?\d+) pieces (\d+) rows (\d+)\n$/);
  return `score ${score}, ${pieces} pieces, ${rows} rows`;
}

test('a run\'s record is offered, kept, and plays back as recorded when opened', async () => {
  const game = await served.open({stored: null});
  assert.equal(await offeredRecord(game), null, 'no record before a run');
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  await game.pressOnScreen(['n']);
  await game.waitForText('  PRESS ENTER \n');
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#download-record:not([hidden])');
  const contrast = await contrastOnBlack(game, '#download-record');
  assert.ok(contrast >= 4.5, `the download link legible on black: contrast ${contrast.toFixed(1)}`);
  const record = await offeredRecord(game);
  assert.match(record, /^QUINTAR record 1 level 9 preview on sound on\nrandom \d+ 1\nfirst [1-9]\n/);
  assert.match(record, / 27\n/, 'the ESC that ended the game');
  const table = await game.storedFile();

  // The next visit offers it still.
  await game.page.reload();
  await game.waitForText(kLevelPrompt);
  assert.equal(await offeredRecord(game), record);

  // Opened with the button, it is watched in a fresh start of the page.
  const folder = mkdtempSync(join(tmpdir(), 'quintar-record-'));
  try {
    writeFileSync(join(folder, 'run.rec'), record);
    const chooser = await game.page.$('#record-file');
    await Promise.all([game.page.waitForNavigation(), chooser.uploadFile(join(folder, 'run.rec'))]);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
  await game.waitForText('level 9, preview on, sound on. ESC ends the replay.');
  await game.waitForText(`Replay over: ${tallyOf(record)}, as recorded.`, 60000);
  await game.page.waitForSelector('#again:not([hidden])');
  assert.deepEqual([...await game.storedFile()], [...table], 'a replay keeps no score');
  assert.deepEqual(game.errors, []);
  await game.close();
});
