// `make serve`: the page's folder on 127.0.0.1 and nothing beside it. A path that climbs out of
// the folder, spelled plainly or escaped, finds nothing; a malformed escape is answered and the
// server goes on; a port in use, or one that is no port number, is said so, plainly.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';

import {startServer} from './browser.mjs';

const kSecret = 'the build tree beside the page';
let root;
let server;

before(async () => {
  root = mkdtempSync(join(tmpdir(), 'quintar-serve-'));
  mkdirSync(join(root, 'web'));
  writeFileSync(join(root, 'web', 'index.html'), '<!doctype html><title>page</title>');
  writeFileSync(join(root, 'CMakeCache.txt'), kSecret);
  server = await startServer({site: join(root, 'web')});
});

after(() => {
  server?.stop();
  rmSync(root, {recursive: true, force: true});
});

// The request line as a client sends it, byte for byte (fetch would tidy the path first).
function rawGet(address, path) {
  const {hostname, port} = new URL(address);
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), hostname, () => {
      socket.write(`GET ${path} HTTP/1.0\r\nHost: ${hostname}\r\n\r\n`);
    });
    let answer = '';
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('end', () => resolve(answer));
    socket.on('error', reject);
  });
}

test('the page is served from 127.0.0.1, with the types a browser needs', async () => {
  assert.match(server.address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const page = await fetch(server.address);
  assert.equal(page.status, 200);
  assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
  assert.match(await page.text(), /<title>page<\/title>/);
});

const kClimbs = [
  '/../CMakeCache.txt',
  '/..%2fCMakeCache.txt',
  '/..%2FCMakeCache.txt',
  '/%2e%2e/CMakeCache.txt',
  '/%2e%2e%2fCMakeCache.txt',
  '/web/../../CMakeCache.txt',
  '/..%5cCMakeCache.txt',
  '//..//CMakeCache.txt',
];

test('no path leads out of the folder', async () => {
  for (const path of kClimbs) {
    const answer = await rawGet(server.address, path);
    assert.ok(!answer.includes(kSecret), `${path} served the file beside the page`);
    assert.match(answer, /^HTTP\/1\.[01] 404/, path);
  }
});

test('a malformed escape is not found, and the server goes on', async () => {
  for (const path of ['/%E0%A4%A', '/%', '/%zz', '/%00', '/%C0%AE%C0%AE/CMakeCache.txt']) {
    const answer = await rawGet(server.address, path);
    assert.match(answer, /^HTTP\/1\.[01] 404/, path);
    assert.ok(!answer.includes(kSecret), path);
  }
  assert.equal((await fetch(server.address)).status, 200);
});

test('a port in use is said so, without a stack trace', () => {
  const port = new URL(server.address).port;
  const script = fileURLToPath(new URL('../../scripts/serve-web.py', import.meta.url));
  const second = spawnSync('python3', [script, port],
                           {env: {...process.env, QUINTAR_WEB_SITE: join(root, 'web')},
                            encoding: 'utf8', timeout: 10000});
  assert.equal(second.status, 1);
  assert.equal(second.stderr, `Port ${port} is in use by another program: serve on another one,` +
                              ` as in QUINTAR_WEB_PORT=${Number(port) + 1} make serve\n`);
});

// Ports that are none, from the environment as `make serve` passes it, or from the command line.
const kNoPorts = [
  {env: 'abc', said: 'QUINTAR_WEB_PORT must be a number from 0 to 65535 (0: any free port), not \'abc\''},
  {env: '65536', said: 'QUINTAR_WEB_PORT must be a number from 0 to 65535 (0: any free port), not \'65536\''},
  {env: '-1', said: 'QUINTAR_WEB_PORT must be a number from 0 to 65535 (0: any free port), not \'-1\''},
  {arg: '99999', said: 'The port must be a number from 0 to 65535 (0: any free port), not \'99999\''},
  {arg: '80.5', said: 'The port must be a number from 0 to 65535 (0: any free port), not \'80.5\''},
];

test('a port that is no port number is said so, without a stack trace', () => {
  const script = fileURLToPath(new URL('../../scripts/serve-web.py', import.meta.url));
  for (const port of kNoPorts) {
    const run = spawnSync('python3', [script, ...(port.arg === undefined ? [] : [port.arg])],
                          {env: {...process.env, QUINTAR_WEB_SITE: join(root, 'web'),
                                 QUINTAR_WEB_PORT: port.env ?? ''},
                           encoding: 'utf8', timeout: 10000});
    assert.deepEqual([run.status, run.stderr], [1, port.said + '\n'], port.env ?? port.arg);
  }
});
