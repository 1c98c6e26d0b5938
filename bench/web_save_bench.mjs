// How soon a name entered on the page is in the page's storage, in the engine that
// QUINTAR_WEB_ENGINE names (chromium, firefox or webkit, as for the browser tests): from the
// Enter that ends the name to the write of the tab's journal, which keeps it from then on, and to
// the write of the high-score table itself (after the tabs' lock). A crash of the tab before the
// first of these loses the name. Each run is a level 9 game ended at once on a table of low
// scores, in one browser; its medians and worst cases are printed.
// Run by `make bench-web` after `make web` and the asan build's web_expectations.
import {loadavg} from 'node:os';

import {
  expectations, kEngine, kLevelPrompt, launchBrowser, openGame, startServer, waitFor,
} from '../tests/web/browser.mjs';

const kRuns = 10;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Before the page's scripts: the moments the Enter key reached the page and the table and the
// journals were written, and whether a journal was written while the Enter's event was being
// dispatched (between the window's first listener and its last, which the event reaches after
// the canvas's).
function watchSaves() {
  window.quintarSaves = {enter: [], journal: [], table: [], inDispatch: [], dispatched: false};
  let dispatching = false;
  addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    window.quintarSaves.enter.push(performance.now());
    dispatching = true;
  }, true);
  addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    dispatching = false;
    window.quintarSaves.dispatched = true;
  });
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    const result = setItem.call(this, key, value);
    if (this === localStorage && key === 'QUINTAR.HIS') {
      window.quintarSaves.table.push(performance.now());
    } else if (this === localStorage && key.startsWith('QUINTAR.HIS (journal')) {
      window.quintarSaves.journal.push(performance.now());
      window.quintarSaves.inDispatch.push(dispatching);
    }
    return result;
  };
}

async function oneEntry(browser, address) {
  const game = await openGame(browser, address, {stored: expectations(['low-table']),
                                                 beforeLoad: watchSaves});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('Your name?');
  await game.pressOnScreen([...'Ada', 'Enter']);
  // The first writes after the Enter (the test's own table was written before the page's scripts).
  const saves = await waitFor('the table saved', async () => await game.page.evaluate(() => {
    const {enter, journal, table, inDispatch, dispatched} = window.quintarSaves;
    const first = (moments) => moments.findIndex((moment) => moment >= enter[0]);
    if (first(table) < 0) return undefined;
    const written = first(journal);
    return {journal: written < 0 ? null : journal[written], table: table[first(table)],
            enter: enter[0], inDispatch: written >= 0 && dispatched && inDispatch[written]};
  }) ?? undefined);
  await game.close();
  return {journal: saves.journal === null ? null : saves.journal - saves.enter,
          table: saves.table - saves.enter, inDispatch: saves.inDispatch};
}

function summary(values) {
  if (values.some((value) => value === null)) return 'none written';
  return `median ${median(values).toFixed(1)} ms, worst ${Math.max(...values).toFixed(1)} ms`;
}

const server = await startServer();
const launched = await launchBrowser();
try {
  const runs = [];
  for (let run = 0; run < kRuns; ++run) runs.push(await oneEntry(launched.browser, server.address));
  console.log(`${kEngine}, ${kRuns} names entered (load average` +
              ` ${loadavg().map((load) => load.toFixed(2)).join(' ')}):`);
  console.log(`  Enter to the journal written: ${summary(runs.map((r) => r.journal))};` +
              ` within the Enter's own event in ${runs.filter((r) => r.inDispatch).length}` +
              ` of ${kRuns}`);
  console.log(`  Enter to the table written:   ${summary(runs.map((r) => r.table))}`);
} finally {
  await launched.close();
  server.stop();
}
