// The browser build's budgets, measured in Debian's chromium against the served folder:
//   - the bytes the page transfers when opened (goal: under 1 MB), and what gzip would make of them;
//   - from opening the page to the greeting in its terminal (goal: under 0.5 s from a local server);
//   - a new player's first visit: what the page transfers, and then what its service worker
//     downloads to keep the page's files; the openings after it, from those files: what still
//     goes over the network, and the time to the greeting;
//   - the longest task of the page until the level prompt (goal: none of 50 ms or more), from a
//     trace of the page's main thread and as the page's own long-task observer sees it, and the
//     one that ran the terminal's script;
//   - the page's main thread while a game runs (goal: a few per cent of one core);
//   - the page's whole renderer process beside an about:blank tab's, measured together in one run:
//     at the level prompt, in play at level 1, at ANOTHER (Y/N) and after the run has ended
//     (goal: at most 1 % of a core at a prompt and after the end, 3 % in play at level 1), with the
//     browser's GPU process, audio service and browser process beside them.
// Run by `make bench-web` after `make web` and the asan build's web_expectations.
import {loadavg} from 'node:os';
import {gzipSync} from 'node:zlib';

import {
  kLevelPrompt, launchBrowser, openGame, sleep, startServer, waitFor,
} from '../tests/web/browser.mjs';

const kRuns = 5;
const kGameSeconds = 10;
const kPhaseSeconds = 10;
const kSettleSeconds = 2;
const kBrowserStartSeconds = 40;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Opens the page with the network watched; the bytes transferred and when the greeting showed.
// `fromNetwork`: every file fetched anew, past the browser's cache and the page's service worker;
// otherwise the page is opened as a player opens it again, and only what the service worker did
// not answer counts.
async function openWatched(browser, address, {fromNetwork = true} = {}) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  if (fromNetwork) {
    await session.send('Network.setCacheDisabled', {cacheDisabled: true});
    await session.send('Network.setBypassServiceWorker', {bypass: true});
  }
  let transferred = 0;
  const bodies = new Map();
  const answeredByWorker = new Set();
  session.on('Network.responseReceived', (event) => {
    if (event.response.fromServiceWorker) answeredByWorker.add(event.requestId);
  });
  session.on('Network.loadingFinished', (event) => {
    if (!answeredByWorker.has(event.requestId)) transferred += event.encodedDataLength;
  });
  page.on('response', async (response) => {
    try {
      bodies.set(response.url(), await response.buffer());
    } catch {
      // a response without a body
    }
  });
  // The moment the greeting is in the terminal's rows on the screen, and the longest task until
  // the level prompt is (the speed measurement's among them).
  await page.evaluateOnNewDocument(() => {
    window.quintarLongestTask = 0;
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) {
        window.quintarLongestTask = Math.max(window.quintarLongestTask, task.duration);
      }
    }).observe({type: 'longtask', buffered: true});
    new MutationObserver((_, observer) => {
      const rows = document.querySelector('.xterm-rows');
      if (rows && rows.textContent.includes('Hello!')) {
        window.quintarGreetingShown = performance.now();
        observer.disconnect();
      }
    }).observe(document, {subtree: true, childList: true, characterData: true});
  });
  await page.goto(address);
  const shown = await waitFor('the greeting', () =>
      page.evaluate(() => window.quintarGreetingShown));
  await waitFor('the level prompt', () => page.evaluate((prompt) =>
      document.querySelector('.xterm-rows').textContent.includes(prompt) || undefined, kLevelPrompt));
  await sleep(200);
  const longestTask = await page.evaluate(() => window.quintarLongestTask);
  const gzipped = [...bodies.values()].reduce((sum, body) => sum + gzipSync(body, {level: 9}).length, 0);
  await page.close();
  return {transferred, gzipped, shown, longestTask};
}

// The page's tasks from opening to the level prompt, from a trace of the main thread of its
// renderer (the thread that ran its scripts), every file fetched anew: the longest, and how many
// took 50 ms or more. The trace costs a little of its own, so these are if anything longer than
// a player's.
async function startTasks(browser, address) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.setCacheDisabled', {cacheDisabled: true});
  await session.send('Network.setBypassServiceWorker', {bypass: true});
  const events = [];
  session.on('Tracing.dataCollected', (event) => events.push(...event.value));
  const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', {categories: 'toplevel,devtools.timeline',
                                       transferMode: 'ReportEvents'});
  await page.goto(address);
  await waitFor('the level prompt', () => page.evaluate((prompt) =>
      document.querySelector('.xterm-rows')?.textContent.includes(prompt) || undefined, kLevelPrompt));
  await session.send('Tracing.end');
  await complete;
  await page.close();
  const script = events.find((e) => e.name === 'EvaluateScript' &&
                                    e.args?.data?.url?.startsWith(address));
  const tasks = events.filter((e) => e.pid === script.pid && e.tid === script.tid && e.ph === 'X' &&
                                     e.name === 'ThreadControllerImpl::RunTask')
      .map((e) => e.dur / 1000);
  // The task that ran the terminal's script, the largest the page loads.
  const terminal = events.find((e) => e.name === 'EvaluateScript' &&
                                      e.args?.data?.url?.endsWith('/xterm.js'));
  const terminalTask = events.find((e) => e.pid === script.pid && e.tid === script.tid &&
                                          e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' &&
                                          e.ts <= terminal.ts && e.ts + e.dur >= terminal.ts + terminal.dur);
  return {longest: Math.max(...tasks), long: tasks.filter((length) => length >= 50).length,
          terminal: terminalTask.dur / 1000};
}

// A new player's first visit, in a fresh profile; what the service worker downloads then (its
// own fetches, as its resource timings count them, until it is active); and the openings after.
async function keptOpenings(address) {
  const chromium = await launchBrowser();
  try {
    const first = await openWatched(chromium.browser, address, {fromNetwork: false});
    const target = await chromium.browser.waitForTarget((t) => t.type() === 'service_worker');
    const worker = await target.worker();
    await waitFor('the service worker active', () =>
        worker.evaluate(() => self.registration.active?.state === 'activated' || undefined));
    const kept = await worker.evaluate(() => {
      const fetched = performance.getEntriesByType('resource');
      return {files: fetched.length, bytes: fetched.reduce((sum, entry) => sum + entry.transferSize, 0),
              bodies: fetched.reduce((sum, entry) => sum + entry.encodedBodySize, 0)};
    });
    const later = [];
    for (let run = 0; run < kRuns; ++run) {
      later.push(await openWatched(chromium.browser, address, {fromNetwork: false}));
    }
    return {first, kept, later};
  } finally {
    await chromium.close();
  }
}

async function mainThreadShare(browser, address) {
  const game = await openGame(browser, address);
  await game.waitForText(kLevelPrompt);
  const session = await game.page.createCDPSession();
  await session.send('Performance.enable');
  await game.typeInTerminal('5');
  await game.waitForFallingPiece();
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
  const before = await busy();
  const start = performance.now();
  await sleep(kGameSeconds * 1000);
  const share = (await busy() - before) / ((performance.now() - start) / 1000);
  await game.close();
  return share;
}

// The CPU time, in seconds, of a browser's processes by kind: its renderers (where the page's
// script, layout and Web Audio rendering run), its GPU process (which composites), its audio
// service (which plays what Web Audio renders) and the browser process itself.
const kKinds = {renderer: 'renderer', GPU: 'GPU', 'audio.mojom.AudioService': 'audio', browser: 'browser'};
async function processSeconds(browserSession) {
  const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
  const seconds = Object.fromEntries(Object.values(kKinds).map((kind) => [kind, 0]));
  for (const process of processInfo) {
    const kind = kKinds[process.type];
    if (kind !== undefined) seconds[kind] += process.cpuTime;
  }
  return seconds;
}

// The share of one core each kind of process of each browser used over the same kPhaseSeconds.
async function processShares(sessions) {
  const before = await Promise.all(sessions.map(processSeconds));
  const start = performance.now();
  await sleep(kPhaseSeconds * 1000);
  const after = await Promise.all(sessions.map(processSeconds));
  const seconds = (performance.now() - start) / 1000;
  return after.map((times, i) => Object.fromEntries(
      Object.entries(times).map(([kind, time]) => [kind, (time - before[i][kind]) / seconds])));
}

// The game's processes and an about:blank tab's, side by side in two browsers of the same
// switches that run at the same time, moment by moment of a run. Each browser's renderers are
// counted whole: a tab may move between processes, and the browser's own empty first tab is in
// both. Chromium does a round of housekeeping in every renderer about half a minute after it
// starts, so the first moment is measured only after that; and each moment is measured once the
// page has settled into it (the change to it drawn, the last tone's silence begun), since what
// is measured is the page at rest there.
async function processesBesideBlank(address) {
  const launched = performance.now();
  const browsers = [await launchBrowser(), await launchBrowser()];
  try {
    const sessions = await Promise.all(browsers.map((b) => b.browser.target().createCDPSession()));
    const blank = await browsers[1].browser.newPage();
    await blank.goto('about:blank');
    const game = await openGame(browsers[0].browser, address);
    const phases = [];
    const measure = async (name) => {
      await sleep(kSettleSeconds * 1000);
      phases.push([name, await processShares(sessions)]);
    };
    await game.waitForText(kLevelPrompt);
    await sleep(Math.max(0, kBrowserStartSeconds * 1000 - (performance.now() - launched)));
    await measure('at the level prompt');
    await game.typeInTerminal('1');
    await game.waitForFallingPiece();
    await measure('in play at level 1');
    await game.pressOnScreen(['Escape']);
    await game.waitForPrompt('ANOTHER (Y/N)');
    await measure('at ANOTHER (Y/N)');
    await game.pressOnScreen(['n']);
    await game.waitForText('  PRESS ENTER \n');
    await game.pressOnTerminal(['Enter']);
    await game.page.waitForSelector('#again:not([hidden])');
    await measure('after the run has ended');
    return phases;
  } finally {
    for (const browser of browsers) await browser.close();
  }
}

const server = await startServer();
const chromium = await launchBrowser();
try {
  const opens = [];
  for (let run = 0; run < kRuns; ++run) opens.push(await openWatched(chromium.browser, server.address));
  const offline = await keptOpenings(server.address);
  const starts = [];
  for (let run = 0; run < kRuns; ++run) starts.push(await startTasks(chromium.browser, server.address));
  const shares = [];
  for (let run = 0; run < 3; ++run) shares.push(await mainThreadShare(chromium.browser, server.address));
  const phases = await processesBesideBlank(server.address);
  const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KiB';
  console.log(`transferred on opening: ${kb(median(opens.map((o) => o.transferred)))}` +
              ` (gzip would send ${kb(median(opens.map((o) => o.gzipped)))})`);
  console.log(`opening to greeting shown: median ${median(opens.map((o) => o.shown)).toFixed(0)} ms,` +
              ` worst ${Math.max(...opens.map((o) => o.shown)).toFixed(0)} ms of ${kRuns}`);
  console.log(`a new player's first visit: the page transferred ${kb(offline.first.transferred)},` +
              ` greeting shown at ${offline.first.shown.toFixed(0)} ms; then its service worker` +
              ` fetched ${offline.kept.files} files to keep, ${kb(offline.kept.bodies)}:` +
              ` ${kb(offline.kept.bytes)} transferred (what the server said was unchanged came` +
              ' from the browser\'s cache)');
  console.log(`openings after it, from the kept files: ${kb(median(offline.later.map((o) => o.transferred)))}` +
              ` over the network, greeting shown: median` +
              ` ${median(offline.later.map((o) => o.shown)).toFixed(0)} ms,` +
              ` worst ${Math.max(...offline.later.map((o) => o.shown)).toFixed(0)} ms of ${kRuns}`);
  console.log('longest task from opening to the level prompt, traced:' +
              ` median ${median(starts.map((s) => s.longest)).toFixed(1)} ms,` +
              ` worst ${Math.max(...starts.map((s) => s.longest)).toFixed(1)} ms of ${kRuns};` +
              ` tasks of 50 ms or more: ${starts.map((s) => s.long).join(', ')}; the task that ran` +
              ` xterm.js: median ${median(starts.map((s) => s.terminal)).toFixed(1)} ms, worst` +
              ` ${Math.max(...starts.map((s) => s.terminal)).toFixed(1)} ms`);
  console.log('longest task the page\'s own long-task observer saw (it sees only those of 50 ms or' +
              ` more; 0: none): median ${median(opens.map((o) => o.longestTask)).toFixed(0)} ms,` +
              ` worst ${Math.max(...opens.map((o) => o.longestTask)).toFixed(0)} ms of ${kRuns}`);
  console.log(`main thread during a level 5 game: median ${(100 * median(shares)).toFixed(2)} %` +
              ` of one core over ${kGameSeconds} s, worst ${(100 * Math.max(...shares)).toFixed(2)} %`);
  const percent = (share) => (100 * share).toFixed(2) + ' %';
  console.log(`processes over ${kPhaseSeconds} s each, ${kSettleSeconds} s into each moment,` +
              ` in shares of one core, the game's beside about:blank's (load average` +
              ` ${loadavg().map((load) => load.toFixed(2)).join(' ')}):`);
  for (const [name, [game, blank]] of phases) {
    const others = ['GPU', 'audio', 'browser'].map((kind) =>
      `${kind} ${percent(game[kind])} / ${percent(blank[kind])}`).join(', ');
    console.log(`  ${name.padEnd(24)} renderer ${percent(game.renderer).padStart(7)}` +
                ` (about:blank ${percent(blank.renderer)});  ${others}`);
  }
} finally {
  await chromium.close();
  server.stop();
}
