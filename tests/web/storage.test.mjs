// The high-score file in the page's storage: a name entered after a game is saved when the page
// goes, by a reload or by closing the tab, read back on the next visit, and listed when the
// player leaves.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {expectations, kLevelPrompt, servedBrowser} from './browser.mjs';


const served = servedBrowser();

function tableOf(bytes) {
  return JSON.parse(expectations(['table'], bytes).toString());
}

// A level 9 game over a low table, ended at once, its score entered under Ada's name; the page
// is left at the next game's question.
async function gameEnteredAsAda(low) {
  const game = await served.open({stored: low});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('Your name?');
  await game.pressOnScreen(['A', 'd', 'a', 'Enter']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  assert.deepEqual([...await game.storedFile()], [...low], 'nothing is saved before leaving');
  return game;
}

function assertAdaFirst(stored, low) {
  assert.equal(stored.length, 150);
  const table = tableOf(stored);
  assert.deepEqual(table[0], {name: 'Ada.......', score: 82});
  assert.deepEqual(table.slice(1), tableOf(low).slice(0, 9));
}

test('a name entered after a game survives a reload of the page', async () => {
  const low = expectations(['low-table']);
  const game = await gameEnteredAsAda(low);

  // Reloading leaves the run as a quit would: the table is saved as the page goes.
  await game.page.reload();
  assertAdaFirst(await game.storedFile(), low);

  // The next visit reads it back: the next result ranks below it, and leaving lists both.
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('Your name?');
  await game.pressOnScreen(['Enter']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  await game.pressOnScreen(['n']);
  const text = await game.waitForText('  PRESS ENTER \n');
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#again:not([hidden])');
  const saved = await game.storedFile();
  // Level 1: 110 - 90 for the piece, less 2 for its preview.
  assert.deepEqual(tableOf(saved).slice(0, 2),
                   [{name: 'Ada.......', score: 82}, {name: '..........', score: 18}]);
  assert.ok(text.endsWith(expectations(['summary', '1', '18'], saved).toString()),
            text.slice(-700));
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a name entered after a game survives closing the tab', async () => {
  const low = expectations(['low-table']);
  const game = await gameEnteredAsAda(low);
  const errors = game.errors;
  // Closing the tab as the player does, the page's leaving handlers run.
  const closed = new Promise((resolve) => game.page.once('close', resolve));
  await game.page.close({runBeforeUnload: true});
  await closed;
  assert.deepEqual(errors, []);

  // A new tab on the same origin finds the table that the closed one saved.
  const next = await served.open();
  await next.waitForText(kLevelPrompt);
  assertAdaFirst(await next.storedFile(), low);
  await next.close();
});
