// The page installed and offline: its manifest and icons as chromium installs them, the service
// worker that keeps exactly the build's files, a whole game played from them with the server
// stopped, a rebuilt file that brings a new cache in place of the old one, copies under two
// paths of one site that keep their own, and browsers that offer no service worker, where the
// page plays as before.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {
  appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {test} from 'node:test';

import {
  expectations, kChromiumOnly, kLevelPrompt, kTestsOwnPath, launchBrowser, openGame, startServer,
  waitFor,
} from './browser.mjs';

const kRoot = fileURLToPath(new URL('../..', import.meta.url));
const kSite = process.env.QUINTAR_WEB_SITE ?? join(kRoot, 'build/web');
const kWorkerSource = join(kRoot, 'src/platform/web/offline');
const kGreeting = expectations(['greeting']).toString();

// The files the build's worker keeps, as the build wrote them into it.
function keptFiles(site) {
  const worker = readFileSync(join(site, 'service_worker.js'), 'utf8');
  return JSON.parse(worker.match(/^const kFiles = (\[.*\]);$/m)[1]);
}

// The build's own step that writes the worker, run again on a folder.
function writeWorker(site) {
  execFileSync('cmake', [`-DSITE=${site}`, `-DFILES=${keptFiles(site).join(',')}`,
                         `-DTEMPLATE=${join(kWorkerSource, 'service_worker.js.in')}`,
                         '-P', join(kWorkerSource, 'write_service_worker.cmake')]);
  return readFileSync(join(site, 'service_worker.js'), 'utf8');
}

// In the page: each cache of its origin, with the paths of the files it holds.
function caches(page) {
  return page.evaluate(async () => {
    const seen = {};
    for (const name of await window.caches.keys()) {
      const cache = await window.caches.open(name);
      seen[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    }
    return seen;
  });
}

async function controlledCaches(page) {
  await waitFor('the service worker in control of the page', () =>
      page.evaluate(() => navigator.serviceWorker.controller !== null || undefined));
  return caches(page);
}

// One server and one browser for a test, both stopped after it whatever happens.
async function withServedBrowser(serverOptions, body, browserOptions) {
  const served = {server: await startServer(serverOptions)};
  let browser;
  try {
    browser = await launchBrowser(browserOptions);
    await body(browser.browser, served);
  } finally {
    await browser?.close();
    await served.server.stop();
  }
}

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest names the game, its colours match the page, its icons are served at their sizes',
     () => withServedBrowser({}, async (browser, {server}) => {
  const game = await openGame(browser, server.address);
  await game.waitForText(kLevelPrompt);
  const address = await game.page.$eval('link[rel=manifest]', (link) => link.href);
  const answer = await fetch(address);
  assert.equal(answer.status, 200);
  assert.equal(answer.headers.get('content-type'), 'application/manifest+json');
  const manifest = JSON.parse(await answer.text());
  assert.equal(manifest.name, 'QUINTAR');
  assert.equal(manifest.short_name, 'QUINTAR');
  // Relative to the manifest: the page may be hosted under any path.
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.scope, './');
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display), manifest.display);
  const page = await game.page.evaluate(() => ({
    background: getComputedStyle(document.body).backgroundColor,
    theme: document.querySelector('meta[name=theme-color]').content,
  }));
  const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
  assert.equal(rgb(manifest.background_color), page.background);
  assert.equal(manifest.theme_color, page.theme);
  const sizes = [];
  for (const icon of manifest.icons) {
    const served = await fetch(new URL(icon.src, address));
    assert.equal(served.status, 200, icon.src);
    assert.equal(served.headers.get('content-type'), icon.type, icon.src);
    const bytes = Buffer.from(await served.arrayBuffer());
    if (icon.type === 'image/png') {
      assert.equal(pngSize(bytes), icon.sizes, icon.src);
      sizes.push(icon.sizes);
    } else {
      assert.match(bytes.toString('utf8'), /^<svg /, icon.src);
    }
  }
  assert.deepEqual(sizes.sort(), ['192x192', '512x512']);
  assert.deepEqual(game.errors, []);
}));

// chromium's own verdict comes through its protocol alone; neither Firefox nor WebKitGTK installs
// a page, nor judges its manifest.
test('chromium finds nothing wrong with the manifest and nothing in the way of installing the page',
     kChromiumOnly, () => withServedBrowser({}, async (browser, {server}) => {
  const game = await openGame(browser, server.address);
  await game.waitForText(kLevelPrompt);
  // Once the worker keeps the page.
  await controlledCaches(game.page);
  const session = await game.page.createCDPSession();
  assert.deepEqual((await session.send('Page.getAppManifest')).errors, []);
  assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  assert.deepEqual(game.errors, []);
}));

// Before the page's scripts: the moment the page asks for its service worker.
function watchRegistering() {
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (...args) {
    window.quintarRegisteredAt ??= performance.now();
    return register.apply(this, args);
  };
}

test('once opened, a whole game plays from the kept files with the server stopped',
     () => withServedBrowser({}, async (browser, {server}) => {
  const game = await openGame(browser, server.address, {stored: null, beforeLoad: watchRegistering});
  await game.waitForText(kLevelPrompt);
  const files = keptFiles(kSite).map((name) => '/' + name).sort();
  assert.deepEqual(Object.values(await controlledCaches(game.page)), [files],
                   'one cache, with exactly the build\'s files');
  // Asked for only when the page and the game's module are in: nothing of it competes with them.
  const moments = await game.page.evaluate(() => ({
    registered: window.quintarRegisteredAt,
    loaded: performance.getEntriesByType('navigation')[0].loadEventStart,
    module: performance.getEntriesByName(new URL('quintar.wasm', location.href).href)[0].responseEnd,
  }));
  assert.ok(moments.registered >= moments.loaded && moments.registered >= moments.module,
            JSON.stringify(moments));
  // Whatever the page fetched when opened is among them (but the worker's own script, which
  // WebKit lists).
  const fetched = (await game.page.evaluate(() => performance.getEntriesByType('resource')
      .map((entry) => new URL(entry.name)).filter((url) => url.origin === location.origin)
      .map((url) => url.pathname)))
      .filter((path) => path !== kTestsOwnPath && path !== '/service_worker.js');
  for (const path of fetched) assert.ok(files.includes(path), `${path} is not kept`);

  await server.stop();
  await assert.rejects(fetch(server.address), 'the server answers no more');
  await game.page.reload();
  await game.waitForText(kLevelPrompt);
  assert.equal(await game.text(), kGreeting);
  await game.typeInTerminal('5');
  const first = (await game.waitForFallingPiece()).piece;
  await game.waitForScreen('the piece a row further down',
                           (s) => s.piece !== null && s.piece.row > first.row);
  await game.leaveAfterOneGame();
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#again:not([hidden])');
  // The page and everything it fetched came from the worker, the server being gone: each a
  // kept file, answered (a fetch that failed has a status of 0; WebKit tells none).
  const offline = await game.page.evaluate(() => [
    ...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
  ].map((entry) => ({url: new URL(entry.name), status: entry.responseStatus}))
      .filter(({url}) => url.origin === location.origin)
      .map(({url, status}) => ({path: url.pathname, status})));
  assert.ok(offline.length > files.length / 2, JSON.stringify(offline));
  for (const {path, status} of offline.filter(({path}) => path !== kTestsOwnPath)) {
    // The folder itself is its index.html.
    assert.ok(files.includes(path.endsWith('/') ? `${path}index.html` : path),
              `${path}, fetched offline, is not kept`);
    assert.ok(status === undefined || status === null || status === 200, `${path}: ${status}`);
  }
  // The table went to the page's storage, as online; the cache took nothing of the game's.
  assert.notEqual(await game.storedFile(), null);
  assert.deepEqual(Object.values(await caches(game.page)), [files]);
  assert.deepEqual(game.errors, []);
}));

test('a rebuilt file brings a new cache in place of the old one; a build that changed nothing ' +
     'keeps it', async () => {
  const root = mkdtempSync(join(tmpdir(), 'quintar-offline-'));
  const site = join(root, 'web');
  cpSync(kSite, site, {recursive: true});
  // Built a minute ago: the server tells the browser a file is unchanged by its time to the
  // second, and the rebuild comes within the same second.
  const built = new Date(Date.now() - 60000);
  for (const name of readdirSync(site)) utimesSync(join(site, name), built, built);
  try {
    await withServedBrowser({site}, async (browser, served) => {
      const game = await openGame(browser, served.server.address);
      await game.waitForText(kLevelPrompt);
      const [before] = Object.keys(await controlledCaches(game.page));
      const worker = readFileSync(join(site, 'service_worker.js'), 'utf8');
      assert.equal(writeWorker(site), worker, 'the same files, the same worker');

      // Rebuilt where it is served.
      appendFileSync(join(site, 'page.css'), '\n/* rebuilt */\n');
      assert.notEqual(writeWorker(site), worker);
      // The next opening finds the new worker, which keeps the new build and drops the old one.
      await game.page.reload();
      const after = await waitFor('the new cache alone', async () => {
        const names = Object.keys(await caches(game.page));
        return names.length === 1 && names[0] !== before ? names[0] : undefined;
      });
      assert.equal(after.slice(0, after.lastIndexOf(' ')), before.slice(0, before.lastIndexOf(' ')));

      // The opening after that is the rebuilt page, from the cache alone.
      await served.server.stop();
      await game.page.reload();
      await game.waitForText(kLevelPrompt);
      const css = await game.page.evaluate(() => fetch('page.css').then((r) => r.text()));
      assert.ok(css.endsWith('/* rebuilt */\n'));
      assert.deepEqual(game.errors, []);
    });
  } finally {
    rmSync(root, {recursive: true, force: true});
  }
});

test('hosted under any path: two copies on one site keep their own files and play offline',
     async () => {
  const root = mkdtempSync(join(tmpdir(), 'quintar-offline-'));
  const paths = ['games/quintar', 'other/copy'];
  writeFileSync(join(root, 'index.html'), '<!doctype html><title>a site</title>');
  for (const path of paths) cpSync(kSite, join(root, path), {recursive: true});
  try {
    await withServedBrowser({site: root}, async (browser, {server}) => {
      const games = [];
      for (const path of paths) {
        const game = await openGame(browser, new URL(path + '/', server.address).href);
        await game.waitForText(kLevelPrompt);
        games.push(game);
      }
      for (const game of games) await controlledCaches(game.page);
      // One origin, one set of caches: each copy's under its own address.
      const kept = await caches(games[0].page);
      const files = keptFiles(kSite);
      assert.deepEqual(Object.keys(kept).map((name) => name.split(' ')[1]).sort(),
                       paths.map((path) => new URL(path + '/', server.address).href));
      for (const path of paths) {
        assert.ok(Object.values(kept).some((held) => held.join() ===
                      files.map((name) => `/${path}/${name}`).sort().join()), path);
      }
      await server.stop();
      for (const game of games) {
        await game.page.reload();
        await game.waitForText(kLevelPrompt);
        assert.equal(await game.text(), kGreeting);
        assert.deepEqual(game.errors, []);
      }
    });
  } finally {
    rmSync(root, {recursive: true, force: true});
  }
});

// Before the page's scripts: a browser whose service workers refuse, in the two ways they do.
function refuseWorkers(how) {
  return `(${(way) => {
    window.quintarRegisterCalls = 0;
    ServiceWorkerContainer.prototype.register = function () {
      ++window.quintarRegisterCalls;
      const refusal = new DOMException('Service workers are off in this window', 'SecurityError');
      if (way === 'throws') throw refusal;
      return Promise.reject(refusal);
    };
  }})(${JSON.stringify(how)})`;
}

const kWithoutWorkers = [
  {name: 'http from another machine\'s address, where browsers offer none',
   switches: ['--host-resolver-rules=MAP quintar.test 127.0.0.1'], host: 'quintar.test'},
  {name: 'a private window whose worker is refused', refuse: 'rejects'},
  {name: 'a browser that refuses the worker outright', refuse: 'throws'},
];

for (const {name, switches, host, refuse} of kWithoutWorkers) {
  // Another machine's address is one of chromium's switches.
  test(`without a service worker the page plays as before and says nothing: ${name}`,
       switches === undefined ? {} : kChromiumOnly,
       () => withServedBrowser({}, async (browser, {server}) => {
    const address = new URL(server.address);
    if (host !== undefined) address.hostname = host;
    const beforeLoad = refuse === undefined ? undefined : refuseWorkers(refuse);
    const game = await openGame(browser, address.href, {beforeLoad});
    await game.waitForText(kLevelPrompt);
    assert.equal(await game.text(), kGreeting);
    if (refuse === undefined) {
      assert.equal(await game.page.evaluate(() => isSecureContext || 'serviceWorker' in navigator),
                   false);
    } else {
      await waitFor('the worker asked for', () =>
          game.page.evaluate(() => window.quintarRegisterCalls === 1 || undefined));
      assert.equal(await game.page.evaluate(() => navigator.serviceWorker.controller), null);
    }
    await game.typeInTerminal('5');
    await game.waitForFallingPiece();
    assert.deepEqual(game.errors, []);
  }, {switches}));
}
