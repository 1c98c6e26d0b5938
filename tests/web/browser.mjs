// The page in a real browser for the tests: the folder served by scripts/serve-web.py (what
// `make serve` runs) on a free port of 127.0.0.1, a browser from Debian driven headless, and what
// the page shows read back: the bytes its terminal was fed and the canvas's picture, the latter
// judged by web_expectations. QUINTAR_WEB_ENGINE chooses the browser: chromium (the default) and
// firefox through puppeteer-core, webkit (WebKitGTK's MiniBrowser) through WebDriver
// (webkit.mjs). A browser that cannot start fails the test at once with its own words, and every
// server and browser a test started is stopped however it ends.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

import {launchWebKit, withTestScripts} from './webkit.mjs';

const kRoot = fileURLToPath(new URL('../..', import.meta.url));
const kExpectations = process.env.QUINTAR_WEB_EXPECTATIONS ??
    join(kRoot, 'build/asan/tests/web/web_expectations');

export const kEngine = process.env.QUINTAR_WEB_ENGINE ?? 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(kEngine)) {
  throw new Error(`QUINTAR_WEB_ENGINE=${kEngine}: chromium, firefox or webkit`);
}
// For a test's options: run it in chromium alone (what it checks is chromium's own, or it needs
// what only chromium's protocol offers); every engine runs the rest of its file.
export const kChromiumOnly = {skip: kEngine !== 'chromium' && 'in chromium only'};
// A test that needs what WebKitGTK's MiniBrowser does not do (a page behind another, which it
// shows in a window of its own).
export const kNotInWebKit = {skip: kEngine === 'webkit' && 'not in WebKit'};
// The tests' own files that the page fetches in WebKit (webkit.mjs), none of the page's.
export {kScriptsPath as kTestsOwnPath} from './webkit.mjs';

// Whatever the tests started that still runs when the process ends goes with it.
const running = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});
export function started(child) {
  running.add(child);
  child.on('exit', () => running.delete(child));
  return child;
}
// Once a child has started: it no longer keeps the tests' process alive, and ends with it.
export function letGo(child) {
  child.unref();
  for (const stream of [child.stdout, child.stderr]) stream?.unref?.();
}

export function expectations(args, input = Buffer.alloc(0)) {
  return execFileSync(kExpectations, args, {input, maxBuffer: 1 << 24});
}

export const kLevelPrompt = "WHAT'S YOUR LEVEL ? (1-9) >";

// The middle value: what a busy machine's odd late one does not move.
export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it gives something other than undefined; throws with `what` at the time.
export async function waitFor(what, probe, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const seen = await probe();
    if (seen !== undefined) return seen;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(40);
  }
}

function chromium() {
  if (process.env.QUINTAR_CHROMIUM) return process.env.QUINTAR_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
      .toString().trim();
}

// The server, as `make serve` starts it, and the address it prints; `site` serves another folder.
// In WebKit, whose WebDriver runs nothing before a page's own scripts, the page is served through
// a gate that puts the tests' scripts into it (webkit.mjs).
export async function startServer({port = 0, site} = {}) {
  const env = site === undefined ? process.env : {...process.env, QUINTAR_WEB_SITE: site};
  const server = started(spawn('python3', [join(kRoot, 'scripts/serve-web.py'), String(port)],
                               {stdio: ['ignore', 'pipe', 'inherit'], env}));
  const exited = new Promise((resolve) => server.on('exit', resolve));
  const address = await new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const found = printed.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  letGo(server);
  // Stopped when the promise settles: the port answers no more.
  const stop = () => {
    // Waited for: the tests' process stays until it has ended.
    server.ref();
    server.kill();
    return exited;
  };
  if (kEngine !== 'webkit') return {address, stop};
  return withTestScripts({address, stop});
}

function chromiumOptions(profile, switches) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                // A page in the background must keep its timers: the tests watch pauses.
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
                ...switches];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return {executablePath: chromium(), headless: true, args};
}

function firefoxOptions(profile) {
  return {
    browser: 'firefox', executablePath: process.env.QUINTAR_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true, userDataDir: profile,
    extraPrefsFirefox: {
      // As chromium's switches: sound without a click, timers of a page behind another kept.
      'media.autoplay.default': 0, 'media.autoplay.block-webaudio': false,
      'dom.min_background_timeout_value': 4, 'dom.timeout.enable_budget_timer_throttling': false,
      // A machine without a sound device: Firefox's own stand-in for one, as chromium headless
      // has its own (its clock runs some 4 % slow; the tones are timed on the game's clock).
      // Without it the audio context never starts.
      'media.cubeb.force_mock_context': true,
    },
  };
}

// A browser that does not start says why within this long.
const kLaunchMilliseconds = 30000;

// `switches`: chromium's command-line switches beyond the tests' own (chromium only).
export async function launchBrowser({switches = []} = {}) {
  if (kEngine === 'webkit') return launchWebKit();
  const profile = mkdtempSync(join(tmpdir(), `quintar-${kEngine}-`));
  const options = kEngine === 'firefox' ? firefoxOptions(profile)
                                        : chromiumOptions(profile, switches);
  let browser;
  // The tests' process waits for the launch's answer, however the browser ends.
  const waiting = setTimeout(() => {}, kLaunchMilliseconds);
  try {
    browser = await puppeteer.launch({...options, timeout: kLaunchMilliseconds});
  } catch (error) {
    rmSync(profile, {recursive: true, force: true});
    throw new Error(`${kEngine} did not start: ${error.message}`);
  } finally {
    clearTimeout(waiting);
  }
  const child = browser.process();
  if (child) started(child);
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// One server and one browser for the tests of a file; open() visits the page.
export function servedBrowser() {
  const served = {};
  before(async () => {
    served.server = await startServer();
    served.chromium = await launchBrowser();
  });
  after(async () => {
    await served.chromium?.close();
    served.server?.stop();
  });
  served.open = (options) => openGame(served.chromium.browser, served.server.address, options);
  return served;
}

// Before the page's own scripts: the terminal's writes are recorded as they are fed to it, and
// the terminal itself kept for its screen, by watching for the terminal emulator's class; and
// the moments the game drew, in window.quintarTest.draws: each time it gives the thread back
// (a pause, a turn, a key read) with its screen changed. Seen there, a picture's moment is the
// game's own, and watching for it costs the page no turn of its own.
function recordTerminal() {
  window.quintarTest = {bytes: [], terminal: null, writes: [], draws: []};
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      module = value;
      const page = value?.quintarPage;
      if (page === undefined || page.drawsWatched) return;
      page.drawsWatched = true;
      let seen = 0;
      for (const name of ['sleepUntil', 'giveWay', 'waitForKey']) {
        const giveBack = page[name];
        page[name] = function (...args) {
          const changes = value._quintar_screen_changes();
          if (changes !== seen) window.quintarTest.draws.push(performance.now());
          seen = changes;
          return giveBack.apply(this, args);
        };
      }
    },
  });
  let Terminal;
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get: () => Terminal,
    set(value) {
      Terminal = value;
      const write = value.prototype.write;
      value.prototype.write = function (data, callback) {
        window.quintarTest.terminal = this;
        const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
        window.quintarTest.bytes.push(...bytes);
        window.quintarTest.writes.push(performance.now());
        return write.call(this, data, callback);
      };
    },
  });
}

// Escape sequences out: the text as the player reads it.
export function plainText(bytes) {
  return new TextDecoder().decode(Uint8Array.from(bytes)).replace(/\x1b\[[0-9;?]*[@-~]/g, '');
}

// One visit of the page. `stored`: the high-score file to find in the page's storage (null:
// none); `beforeLoad`: a function to run in the page before its own scripts.
export async function openGame(browser, address, {stored, viewport, beforeLoad} = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport ?? {width: 1400, height: 1100});
  // What the page threw and what it logged as errors.
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  await page.evaluateOnNewDocument(recordTerminal);
  if (beforeLoad !== undefined) await page.evaluateOnNewDocument(beforeLoad);
  if (stored !== undefined) {
    await page.evaluateOnNewDocument((base64) => {
      // Not in the blank page a tab starts with, which Firefox gives no storage (a phone's
      // viewport loads it again).
      if (!location.protocol.startsWith('http')) return;
      if (!sessionStorage.getItem('quintar-test-stored')) {
        if (base64 === null) {
          localStorage.removeItem('QUINTAR.HIS');
        } else {
          localStorage.setItem('QUINTAR.HIS', base64);
        }
        sessionStorage.setItem('quintar-test-stored', '1');
      }
    }, stored === null ? null : Buffer.from(stored).toString('base64'));
  }
  await page.goto(address);
  return new GamePage(page, errors);
}

export class GamePage {
  constructor(page, errors) {
    this.page = page;
    this.errors = errors;
  }

  async bytes() {
    return this.page.evaluate(() => window.quintarTest.bytes);
  }

  async text() {
    return plainText(await this.bytes());
  }

  // The moments the game drew so far (recordTerminal).
  async draws() {
    return this.page.evaluate(() => window.quintarTest.draws);
  }

  async waitForText(wanted, timeout = 15000) {
    return waitFor(`"${wanted}" in the terminal`, async () => {
      const text = await this.text();
      return text.includes(wanted) ? text : undefined;
    }, timeout);
  }

  // Keys typed into the page's terminal, as the terminal sends them for key presses.
  async typeInTerminal(data) {
    await this.page.evaluate((d) => window.quintarTest.terminal.input(d), data);
  }

  // Real key presses with the focus on the terminal or on the canvas.
  async pressIn(selector, keys) {
    await this.page.focus(selector);
    for (const key of keys) await this.page.keyboard.press(key);
  }
  async pressOnTerminal(keys) {
    await this.pressIn('#terminal textarea', keys);
  }
  async pressOnScreen(keys) {
    await this.pressIn('#screen', keys);
  }

  // The canvas's picture as web_expectations sees it.
  async screen() {
    const base64 = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let binary = '';
      for (let i = 0; i < data.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      }
      return btoa(binary);
    });
    return JSON.parse(expectations(['screen'], Buffer.from(base64, 'base64')).toString());
  }

  async waitForScreen(what, done, timeout = 15000) {
    return waitFor(what, async () => {
      const seen = await this.screen();
      return done(seen) ? seen : undefined;
    }, timeout);
  }

  // The first piece has fallen a row: from then on keys steer it.
  async waitForFallingPiece(timeout = 15000) {
    return this.waitForScreen('a falling piece', (s) => s.piece !== null && s.piece.row > 2 &&
                                                        s.cells === 5, timeout);
  }

  async waitForPrompt(prompt, timeout = 15000) {
    return this.waitForScreen(`"${prompt}"`, (s) => s.prompt === prompt, timeout);
  }

  // ESC in play and "N" at ANOTHER (Y/N): the summary of a run of one game must be the desktop
  // program's. The game's end, as its screen showed it.
  async leaveAfterOneGame() {
    await this.pressOnScreen(['Escape']);
    const end = await this.waitForPrompt('ANOTHER (Y/N)');
    await this.pressOnScreen(['n']);
    const text = await this.waitForText('  PRESS ENTER \n');
    assert.ok(text.endsWith(expectations(['summary', '1', String(end.score)]).toString()),
              text.slice(-700));
    return end;
  }

  async storedFile() {
    const base64 = await this.page.evaluate(() => localStorage.getItem('QUINTAR.HIS'));
    return base64 === null ? null : Buffer.from(base64, 'base64');
  }

  async status() {
    return this.page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      again: !document.getElementById('again').hidden,
      screenShown: !document.getElementById('stage').hidden,
    }));
  }

  async close() {
    await this.page.close();
  }
}
