// The page built with a table's address and served apart from it, on another port of 127.0.0.1,
// another origin to the browser: the table that names the page's origin deals its seeds, takes its
// games, answers the browser's preflight and plays their records back; a table that does not is,
// to the page, a table that cannot be reached.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {expectations, launchBrowser, openGame, startServer, waitFor} from './browser.mjs';
import {playANamedGame, sendAndReadAnswers, startTable, tableRows, watchTheFirstRanked}
    from './world_table.mjs';

// The built page served from a folder of its own, on an origin of its own (the service worker
// keeps a page's files by its origin); `pointTo` gives it a table's address as its build would.
async function servePage() {
  const folder = mkdtempSync(join(tmpdir(), 'quintar-page-'));
  cpSync(process.env.QUINTAR_WEB_SITE, folder, {recursive: true});
  const server = await startServer({site: folder});
  return {
    address: server.address,
    origin: new URL(server.address).origin,
    pointTo(table) {
      writeFileSync(join(folder, 'table_address.js'), `window.quintarTableAddress = '${table}';\n`);
    },
    async stop() {
      await server.stop();
      rmSync(folder, {recursive: true, force: true});
    },
  };
}

const running = [];
let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  for (const server of running.reverse()) await server.stop();
});

test('a table that names the page\'s origin deals, ranks, plays back and answers preflights', async () => {
  const site = await servePage();
  running.push(site);
  const table = await startTable(['--allow-origin', site.origin]);
  running.push(table);
  site.pointTo(table.address);
  assert.notEqual(site.origin, new URL(table.address).origin);
  const game = await openGame(browser.browser, site.address, {stored: expectations(['low-table'])});
  const record = await playANamedGame(game, 'Ann');
  assert.match(record, /\nrandom \d+ 1\nfirst [1-9]\n/);
  const score = record.match(/\nscore (\d+) /)[1];
  // Ranked: the seed of the record is the one the table dealt, with its token.
  assert.deepEqual(await sendAndReadAnswers(game), [`Game 1: score ${score}, rank 1.`]);
  assert.deepEqual(await tableRows(game, 'ranked', 3), [['1', 'Ann.......', score]]);

  await watchTheFirstRanked(game, record);
  assert.deepEqual(game.errors, []);

  // A request the page itself never makes, one the browser asks the table about first.
  const asked = await game.page.evaluate(async (table) => {
    const response = await fetch(`${table}api/records?name=Ann`, {
      method: 'POST', body: 'no record', headers: {'Content-Type': 'application/octet-stream'}});
    return [response.status, (await response.json()).game];
  }, table.address);
  assert.deepEqual(asked, [422, 0]);
  await game.close();
});

test('a table that does not name the page\'s origin cannot be reached from it', async () => {
  const site = await servePage();
  running.push(site);
  const table = await startTable([]);
  running.push(table);
  site.pointTo(table.address);
  const game = await openGame(browser.browser, site.address, {stored: null});
  await waitFor('the note that the table cannot be reached', () => game.page.evaluate(() => {
    const note = document.getElementById('world-table-note').textContent;
    return /cannot be reached/.test(note) ? note : undefined;
  }));
  assert.equal(await game.page.evaluate(() =>
    document.getElementById('world-table-button').hidden), false);
  await game.close();
});
