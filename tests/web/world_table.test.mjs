// The page beside a real world table, as the table's server serves it under play/: each game is
// dealt the table's seed, "Send to the world table" sends the game that entered a name and shows
// its rank, the table lists it and plays its record back; a table that cannot be reached makes
// the games practice; a page served without a table asks no server for one and shows nothing
// of it.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {expectations, kLevelPrompt, launchBrowser, openGame, startServer} from './browser.mjs';
import {playANamedGame, sendAndReadAnswers, startTable, tableRows, watchTheFirstRanked}
    from './world_table.mjs';

let table;
let chromium;
before(async () => {
  table = await startTable(['--page', process.env.QUINTAR_WEB_SITE]);
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  await table?.stop();
});

test('a game dealt the table\'s seed is sent, ranks, is listed and plays back', async () => {
  const game = await openGame(chromium.browser, `${table.address}play/`,
                              {stored: expectations(['low-table'])});
  const dealt = [];
  game.page.on('response', async (response) => {
    if (response.url().endsWith('/api/seed')) dealt.push((await response.json()).seed);
  });
  const record = await playANamedGame(game, 'Ann');
  assert.equal(dealt.length, 1, 'one seed for the one game');
  assert.match(record, new RegExp(`\\nrandom ${dealt[0]} 1\\nfirst [1-9]\\n`));
  const score = record.match(/\nscore (\d+) /)[1];
  assert.deepEqual(await sendAndReadAnswers(game), [`Game 1: score ${score}, rank 1.`]);

  assert.deepEqual(await tableRows(game, 'ranked', 3), [['1', 'Ann.......', score]]);
  assert.equal(await game.page.$eval('#send-to-table', (b) => b.hidden), true,
               'sent once, the games are not offered again');

  await watchTheFirstRanked(game, record);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a table that cannot be reached for the seed makes the game practice', async () => {
  const game = await openGame(chromium.browser, `${table.address}play/`,
                              {stored: expectations(['low-table'])});
  await game.page.setRequestInterception(true);
  game.page.on('request', (request) => {
    if (request.url().endsWith('/api/seed')) {
      request.abort('connectionrefused');
    } else {
      request.continue();
    }
  });
  game.errors.length = 0;
  await playANamedGame(game, 'Bo');
  const note = await game.page.$eval('#world-table-note', (p) => p.textContent);
  assert.match(note, /not reached|cannot be reached/);
  const answers = await sendAndReadAnswers(game);
  assert.equal(answers.length, 1);
  assert.match(answers[0], /^Game 1: score \d+, listed as practice: /);
  assert.deepEqual(await tableRows(game, 'practice', 2), [['', 'Bo........']]);
  const refused = game.errors.filter((e) => !e.includes('net::ERR_CONNECTION_REFUSED'));
  assert.deepEqual(refused, []);
  await game.close();
});

test('a page served without a table asks for none and shows nothing of one', async () => {
  const plain = await startServer();
  try {
    const game = await openGame(chromium.browser, plain.address, {stored: null});
    const asked = [];
    game.page.on('request', (request) => {
      if (request.url().includes('/api/')) asked.push(request.url());
    });
    await game.waitForText(kLevelPrompt);
    await game.typeInTerminal('9');
    await game.waitForFallingPiece();
    await game.leaveAfterOneGame();
    await game.pressOnTerminal(['Enter']);
    await game.page.waitForSelector('#again:not([hidden])');
    assert.deepEqual(asked, []);
    for (const id of ['world-table-button', 'send-to-table']) {
      assert.equal(await game.page.$eval(`#${id}`, (b) => b.hidden), true, id);
    }
    assert.deepEqual(game.errors, []);
    await game.close();
  } finally {
    await plain.stop();
  }
});
