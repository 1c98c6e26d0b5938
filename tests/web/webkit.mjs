// WebKitGTK for the browser tests: its MiniBrowser (Debian's webkit2gtk-driver) on an X server of
// its own, driven through WebKitWebDriver by the W3C WebDriver protocol over fetch, with the part
// of puppeteer's page that the tests use. WebDriver runs nothing in a page before the page's own
// scripts, so the server's address leads through a gate that puts the tests' scripts at the top
// of every page it serves; a page's scripts are known by the `quintar-test` of its address.
import {spawn} from 'node:child_process';
import {createServer} from 'node:http';

import {letGo, started} from './browser.mjs';

const kMiniBrowser = process.env.QUINTAR_MINIBROWSER ??
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const kDriver = process.env.QUINTAR_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
// A driver or X server that does not answer says why within this long.
const kStartMilliseconds = 20000;

// The scripts each page runs first, by its number: what evaluateOnNewDocument was given.
const scripts = new Map();
let pages = 0;

// In every page the gate serves, before anything else: what it throws and logs as errors kept for
// the tests, and the scripts of the page named in its address, asked of the gate at that moment
// (a page the service worker kept was served before they were given).
export const kScriptsPath = '/quintar-test-scripts';
const kPrelude = `<script>(function () {
  window.quintarTestErrors = [];
  addEventListener('error', (event) => window.quintarTestErrors.push(String(event.message)));
  addEventListener('unhandledrejection',
                   (event) => window.quintarTestErrors.push(String(event.reason)));
  const error = console.error;
  console.error = function (...args) {
    window.quintarTestErrors.push('console: ' + args.join(' '));
    return error.apply(this, args);
  };
  const id = new URLSearchParams(location.search).get('quintar-test');
  if (id === null) return;
  const request = new XMLHttpRequest();
  request.open('GET', '${kScriptsPath}?page=' + id, false);
  request.send();
  if (request.status === 200) (0, eval)(request.responseText);
})();</script>`;

function scriptsOf(id) {
  return `${(scripts.get(Number(id)) ?? []).map((run) => `(${run})();`).join('\n')}`;
}

// The served site behind a gate on a port of its own that adds the prelude to every page.
export async function withTestScripts(server) {
  const site = new URL(server.address);
  let stopped = false;
  const gate = createServer((request, response) => {
    const forwarded = new URL(request.url, site);
    if (forwarded.pathname === kScriptsPath) {
      response.writeHead(200, {'content-type': 'text/javascript', 'cache-control': 'no-store'});
      response.end(scriptsOf(forwarded.searchParams.get('page')));
      return;
    }
    // A stopped server answers no more.
    if (stopped) {
      request.socket.destroy();
      return;
    }
    // Asked afresh every time: a page kept from an earlier answer would hold another's scripts.
    const headers = {...request.headers, host: site.host};
    delete headers['if-none-match'];
    delete headers['if-modified-since'];
    fetch(forwarded, {method: request.method, headers})
        .then(async (answer) => {
          const headers = Object.fromEntries(answer.headers);
          delete headers['content-length'];
          delete headers['content-encoding'];
          let body = Buffer.from(await answer.arrayBuffer());
          if ((headers['content-type'] ?? '').startsWith('text/html')) {
            body = Buffer.from(body.toString('utf8').replace(/<head>/i, (head) => head + kPrelude));
          }
          response.writeHead(answer.status, headers);
          response.end(body);
        })
        .catch(() => {
          response.writeHead(502);
          response.end();
        });
  });
  await new Promise((resolve) => gate.listen(0, '127.0.0.1', resolve));
  // The gate goes on giving the tests' scripts to a page played offline; it ends with the tests.
  gate.unref();
  return {
    address: `http://127.0.0.1:${gate.address().port}/`,
    stop() {
      stopped = true;
      return server.stop();
    },
  };
}

function startX() {
  const x = started(spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1400x1100x24', '-nolisten',
                                   'tcp'], {stdio: ['ignore', 'pipe', 'pipe']}));
  return new Promise((resolve, reject) => {
    let said = '';
    x.stderr.on('data', (chunk) => { said += chunk; });
    x.stdout.on('data', (chunk) => {
      letGo(x);
      resolve({x, display: `:${String(chunk).trim()}`});
    });
    x.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${said}`)));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

class WebDriver {
  constructor(base) {
    this.base = base;
    this.queue = Promise.resolve();
  }

  async raw(method, path, body) {
    const answer = await fetch(this.base + path, {
      method, headers: {'content-type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const {value} = await answer.json();
    if (value?.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  // The commands of one window in turn, each after switching to it: one window is current.
  inWindow(handle, commands) {
    const run = this.queue.then(async () => {
      if (this.current !== handle) {
        await this.raw('POST', `/session/${this.session}/window`, {handle});
        this.current = handle;
      }
      return commands((method, path, body) =>
          this.raw(method, `/session/${this.session}${path}`, body));
    });
    this.queue = run.catch(() => {});
    return run;
  }
}

// WebDriver's codes of the keys the tests press.
const kKeys = {
  Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004', ArrowLeft: '\uE012',
  ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Shift: '\uE008',
};

class WebKitPage {
  constructor(driver, handle) {
    this.driver = driver;
    this.handle = handle;
    this.id = ++pages;
    this.errors = [];
    this.keyboard = {
      press: (key) => this.keys([key]),
      type: (text) => this.keys([...text]),
    };
  }

  command(method, path, body) {
    return this.driver.inWindow(this.handle, (send) => send(method, path, body));
  }

  // The page's errors, gathered at every script the tests run in it.
  evaluate(fn, ...args) {
    return this.evaluateSource(String(fn), args);
  }

  async evaluateSource(source, args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${source}).apply(null, ${JSON.stringify(args)}))
        .then((value) => done({value, errors: window.quintarTestErrors?.splice(0) ?? []}),
              (error) => done({thrown: String(error && error.stack || error),
                               errors: window.quintarTestErrors?.splice(0) ?? []}));`;
    const answer = await this.command('POST', '/execute/async', {script, args: []});
    this.errors.push(...answer.errors);
    if (answer.thrown !== undefined) throw new Error(answer.thrown);
    return answer.value;
  }

  async evaluateOnNewDocument(fn, ...args) {
    if (!scripts.has(this.id)) scripts.set(this.id, []);
    scripts.get(this.id).push(`() => (${fn}).apply(null, ${JSON.stringify(args)})`);
  }

  // The page's own address, with the number that names its scripts.
  async goto(address) {
    const url = new URL(address);
    if (url.protocol.startsWith('http')) url.searchParams.set('quintar-test', String(this.id));
    await this.command('POST', '/url', {url: url.href});
  }

  async reload() {
    await this.command('POST', '/refresh', {});
  }

  async url() {
    return this.command('GET', '/url');
  }

  // The window's inner size; a phone's own traits (touch, its pixel ratio) WebKitGTK does not
  // emulate.
  async setViewport({width, height}) {
    const outer = await this.command('GET', '/window/rect');
    const inner = await this.evaluate(() => ({width: innerWidth, height: innerHeight}))
        .catch(() => ({width: outer.width, height: outer.height}));
    await this.command('POST', '/window/rect', {
      width: width + (outer.width - inner.width), height: height + (outer.height - inner.height),
    });
  }

  async focus(selector) {
    await this.evaluate((s) => document.querySelector(s).focus(), selector);
  }

  async keys(keys) {
    const actions = keys.flatMap((key) => {
      const value = kKeys[key] ?? key;
      return [{type: 'keyDown', value}, {type: 'keyUp', value}];
    });
    await this.command('POST', '/actions', {actions: [{type: 'key', id: 'keys', actions}]});
    await this.command('DELETE', '/actions');
  }

  async $eval(selector, fn) {
    return this.evaluateSource(`(s) => {
      const element = document.querySelector(s);
      if (element === null) throw new Error('no ' + s);
      return (${fn})(element);
    }`, [selector]);
  }

  async waitForSelector(selector, {visible = false, timeout = 15000} = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const found = await this.evaluate((s, v) => {
        const element = document.querySelector(s);
        return element !== null && (!v || element.getClientRects().length > 0);
      }, selector, visible);
      // What the tests do with the element found.
      if (found) return {click: () => this.click(selector)};
      if (Date.now() > end) throw new Error(`timed out waiting for ${selector}`);
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
  }

  // Until another document is in the window (the page's own address again, as a reload).
  async waitForNavigation({timeout = 15000} = {}) {
    const before = await this.evaluate(() => performance.timeOrigin);
    const end = Date.now() + timeout;
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 40));
      const now = await this.evaluate(() => document.readyState !== 'loading' &&
                                            performance.timeOrigin).catch(() => false);
      if (now !== false && now !== before) return;
      if (Date.now() > end) throw new Error('timed out waiting for the page to load again');
    }
  }

  async click(selector) {
    await this.evaluate((s) => document.querySelector(s).click(), selector);
  }

  // The page's own tab comes to the front: in WebKit each page is a window of its own, shown.
  async bringToFront() {}

  // Nothing is heard of the page between the tests' scripts: its errors come with them.
  on() {}
  once() {}

  async close() {
    await this.command('DELETE', '/window');
    this.driver.current = undefined;
    scripts.delete(this.id);
  }
}

export async function launchWebKit() {
  const {x, display} = await startX();
  const port = await freePort();
  const driver = started(spawn(kDriver, [`--port=${port}`], {
    env: {...process.env, DISPLAY: display}, stdio: ['ignore', 'pipe', 'pipe'],
  }));
  let said = '';
  driver.stderr.on('data', (chunk) => { said += chunk; });
  const stopAll = () => {
    driver.kill();
    x.kill();
  };
  const client = new WebDriver(`http://127.0.0.1:${port}`);
  try {
    const end = Date.now() + kStartMilliseconds;
    for (;;) {
      if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${said}`);
      const ready = await fetch(`${client.base}/status`).then(() => true, () => false);
      if (ready) {
        letGo(driver);
        break;
      }
      if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer: ${said}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const session = await client.raw('POST', '/session', {capabilities: {alwaysMatch: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
    }}});
    client.session = session.sessionId;
    client.current = await client.raw('GET', `/session/${client.session}/window`);
    client.home = client.current;
  } catch (error) {
    stopAll();
    throw new Error(`webkit did not start: ${error.message}`);
  }
  // The session's first window stays open and empty: closing a page's never ends the session.
  const browser = {
    async newPage() {
      const opened = await client.inWindow(client.home,
                                           (send) => send('POST', '/window/new', {type: 'window'}));
      const page = new WebKitPage(client, opened.handle);
      await page.setViewport({width: 1400, height: 1100});
      return page;
    },
  };
  return {
    browser,
    async close() {
      await client.raw('DELETE', `/session/${client.session}`).catch(() => {});
      stopAll();
    },
  };
}
