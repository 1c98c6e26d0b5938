// The page beside a real world table, as the table's server serves it under play/: each game is
// dealt the table's seed, "Send to the world table" sends the game that entered a name and shows
// its rank, the table lists it and plays its record back; a table that cannot be reached makes
// the games practice; a page served without a table asks no server for one and shows nothing
// of it.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {expectations, kLevelPrompt, launchBrowser, openGame, startServer} from './browser.mjs';

// The table's server of this build, its database in a folder of its own, the page beside it.
async function startTable() {
  const folder = mkdtempSync(join(tmpdir(), 'quintar-table-'));
  const server = spawn(process.env.QUINTAR_TABLE_BINARY,
                       ['--listen', '127.0.0.1:0', '--database', `sqlite:${join(folder, 't.sqlite')}`,
                        '--page', process.env.QUINTAR_WEB_SITE],
                       {stdio: ['ignore', 'ignore', 'pipe']});
  const address = await new Promise((resolve, reject) => {
    let printed = '';
    server.stderr.on('data', (chunk) => {
      printed += chunk;
      const found = printed.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`the table ended with ${code}: ${printed}`)));
  });
  server.stderr.resume();
  const exited = new Promise((resolve) => server.on('exit', resolve));
  return {
    address,
    async stop() {
      server.kill();
      await exited;
      rmSync(folder, {recursive: true, force: true});
    },
  };
}

let table;
let chromium;
before(async () => {
  table = await startTable();
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  await table?.stop();
});

// A game at level 9 ended at once, entered as `name`, and the run left; the page's record.
async function playANamedGame(game, name) {
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('Your name?');
  await game.pressOnScreen([...name, 'Enter']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  await game.pressOnScreen(['n']);
  await game.waitForText('  PRESS ENTER \n');
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#send-to-table:not([hidden])');
  return game.page.evaluate(() => Module.quintarRecords.last());
}

async function sendAndReadAnswers(game) {
  await game.page.click('#send-to-table');
  await game.page.waitForSelector('#world-table[open] #world-table-answers li');
  return game.page.$$eval('#world-table-answers li', (items) => items.map((i) => i.textContent));
}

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

  const ranked = await game.page.$$eval('#world-table-ranked tr', (rows) =>
    rows.slice(1).map((row) => [...row.cells].slice(0, 3).map((c) => c.textContent)));
  assert.deepEqual(ranked, [['1', 'Ann.......', score]]);
  assert.equal(await game.page.$eval('#send-to-table', (b) => b.hidden), true,
               'sent once, the games are not offered again');

  await Promise.all([game.page.waitForNavigation(),
                     game.page.click('#world-table-ranked button.watch')]);
  const tally = record.match(/\nscore (\d+) pieces (\d+) rows (\d+)\n$/);
  await game.waitForText(`Replay over: score ${tally[1]}, ${tally[2]} pieces, ${tally[3]} rows, ` +
                         'as recorded.', 60000);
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
  const practice = await game.page.$$eval('#world-table-practice tr', (rows) =>
    rows.slice(1).map((row) => row.cells[1].textContent));
  assert.deepEqual(practice, ['Bo........']);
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
