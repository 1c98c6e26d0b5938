// Recorded games in the browser: the run's record is offered for download once the run is over
// and kept for the next visit, and a record opened on the page plays back to its recorded end,
// marked as a replay in the bar, with nothing saved to the high scores; a file that is no record
// leaves the page saying why, with "Start again".
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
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

// A record file put in the page's file chooser, as a player opens one; the page starts again.
async function openRecordFile(game, name, bytes) {
  const folder = mkdtempSync(join(tmpdir(), 'quintar-record-'));
  try {
    writeFileSync(join(folder, name), bytes);
    const chooser = await game.page.$('#record-file');
    await Promise.all([game.page.waitForNavigation(), chooser.uploadFile(join(folder, name))]);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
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

  // Opened with the button, it is watched in a fresh start of the page, which says so.
  await openRecordFile(game, 'run.rec', record);
  await game.waitForText('level 9, preview on, sound on. ESC ends the replay.');
  assert.equal((await game.status()).text, 'Replay of run.rec: ESC ends it.');
  await game.waitForText(`Replay over: ${tallyOf(record)}, as recorded.`, 60000);
  await game.page.waitForSelector('#again:not([hidden])');
  assert.equal((await game.status()).text, 'The replay of run.rec has ended.');
  assert.deepEqual([...await game.storedFile()], [...table], 'a replay keeps no score');
  assert.deepEqual(game.errors, []);
  await game.close();
});

const kGolden = readFileSync(fileURLToPath(new URL('../record/golden/middle_level_5.rec',
                                                   import.meta.url)), 'latin1');

// Files that are no record, and what the page must say of each.
const kUnreadable = [
  {name: 'text', bytes: 'Dear diary,\nno game today.\n',
   reason: 'line 1: expected the format line "QUINTAR record <version> level <1-9> preview ' +
           'on|off sound on|off"'},
  {name: 'half a record', bytes: kGolden.slice(0, kGolden.lastIndexOf('\nkeys')),
   reason: /^line \d+: the record ends in the middle of a game$/},
  {name: 'empty', bytes: '', reason: 'the file is empty: it holds no game'},
  {name: 'binary', bytes: Buffer.from(Array.from({length: 256}, (_, i) => 255 - i)),
   reason: 'line 1: a character that has no place in a record'},
  {name: 'CRLF line ends', bytes: kGolden.replaceAll('\n', '\r\n'),
   reason: 'line 1: a character that has no place in a record'},
  {name: 'a newer version', bytes: kGolden.replace('record 1', 'record 2'),
   reason: 'line 1: the record is of format 2, newer than this QUINTAR reads (1): play it ' +
           'with the version that made it, or a later one'},
  // A game, then 4 MB of keys that belong to none.
  {name: '4 MB', bytes: kGolden + 'keys 999999 32\n'.repeat(4 << 16),
   reason: `line ${kGolden.split('\n').length}: expected the format line "QUINTAR record ` +
           '<version> level <1-9> preview on|off sound on|off"'},
];

for (const unreadable of kUnreadable) {
  test(`a record that cannot be read (${unreadable.name}) says why and offers to start again`,
       async () => {
    const game = await served.open({stored: null});
    await game.waitForText(kLevelPrompt);
    await openRecordFile(game, 'run.rec', unreadable.bytes);
    await game.page.waitForSelector('#again:not([hidden])');
    const bar = await game.page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      focused: document.activeElement.id,
    }));
    const said = bar.status.match(/^The record run\.rec cannot be played: (.*)$/);
    assert.ok(said, bar.status);
    if (typeof unreadable.reason === 'string') {
      assert.equal(said[1], unreadable.reason);
    } else {
      assert.match(said[1], unreadable.reason);
    }
    assert.equal(bar.focused, 'again', 'Start again has the keys');
    // Enter on it plays a game again, not the record.
    await Promise.all([game.page.waitForNavigation(), game.page.keyboard.press('Enter')]);
    await game.waitForText(kLevelPrompt);
    assert.equal(await game.page.$eval('#status', (status) => status.textContent), '');
    assert.deepEqual(game.errors, []);
    await game.close();
  });
}
