// The world table's server of this build for the browser tests, and a game played to be sent to
// it: what the tests of the page beside a table and of the page apart from one share.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {kLevelPrompt} from './browser.mjs';

// The table on a free port of 127.0.0.1, its database in a folder of its own; `options` after
// its --listen and --database.
export async function startTable(options) {
  const folder = mkdtempSync(join(tmpdir(), 'quintar-table-'));
  const server = spawn(process.env.QUINTAR_TABLE_BINARY,
                       ['--listen', '127.0.0.1:0', '--database', `sqlite:${join(folder, 't.sqlite')}`,
                        ...options],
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

// A game at level 9 ended at once, entered as `name`, and the run left; the page's record.
export async function playANamedGame(game, name) {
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

// "Send to the world table" clicked, and the answers the page shows.
export async function sendAndReadAnswers(game) {
  await game.page.click('#send-to-table');
  await game.page.waitForSelector('#world-table[open] #world-table-answers li');
  return game.page.evaluate(() =>
    [...document.querySelectorAll('#world-table-answers li')].map((item) => item.textContent));
}

// The first `cells` cells of each row of the page's list of the table, `part` 'ranked' or
// 'practice'.
export function tableRows(game, part, cells) {
  return game.page.evaluate((id, count) =>
    [...document.querySelectorAll(`#world-table-${id} tr`)].slice(1).map((row) =>
      [...row.cells].slice(0, count).map((cell) => cell.textContent)), part, cells);
}

// "Watch" on the first ranked entry, `record`: its replay plays to its end as recorded.
export async function watchTheFirstRanked(game, record) {
  await Promise.all([game.page.waitForNavigation(),
                     game.page.click('#world-table-ranked button.watch')]);
  const tally = record.match(/\nscore (\d+) pieces (\d+) rows (\d+)\n$/);
  await game.waitForText(`Replay over: score ${tally[1]}, ${tally[2]} pieces, ${tally[3]} rows, ` +
                         'as recorded.', 60000);
}
