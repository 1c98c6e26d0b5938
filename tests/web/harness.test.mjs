// The browser tests themselves, where the browser cannot start (chromium without a usable
// sandbox, as for a user other than root in a chroot): each test file fails at once with the
// browser's own words and leaves nothing running, no server and no browser.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {chmodSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {test} from 'node:test';

import {kChromiumOnly} from './browser.mjs';

const kHere = fileURLToPath(new URL('.', import.meta.url));
const kMessage = 'FATAL:zygote_host_impl_linux.cc(128)] No usable sandbox!';

// The processes whose environment holds `marker`.
function runningWith(marker) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').includes(marker)) found.push(pid);
    } catch {
      // Gone meanwhile, or another user's.
    }
  }
  return found;
}

for (const file of ['console', 'offline']) {
  test(`web_${file} with a chromium that cannot start fails in seconds and leaves nothing`,
       kChromiumOnly, () => {
    const folder = mkdtempSync(join(tmpdir(), 'quintar-no-browser-'));
    try {
      const browser = join(folder, 'chromium');
      writeFileSync(browser, `#!/bin/sh\necho '${kMessage}' >&2\nexit 1\n`);
      chmodSync(browser, 0o755);
      const marker = `QUINTAR_NO_BROWSER=${folder}`;
      // A run of its own, not a part of this one's.
      const env = {...process.env, QUINTAR_CHROMIUM: browser, QUINTAR_NO_BROWSER: folder};
      delete env.NODE_TEST_CONTEXT;
      const start = Date.now();
      const run = spawnSync(process.execPath, ['--test', join(kHere, `${file}.test.mjs`)], {
        env,
        encoding: 'utf8', timeout: 120000,
      });
      const seconds = (Date.now() - start) / 1000;
      assert.notEqual(run.status, 0, 'the tests fail');
      assert.ok(seconds < 60, `ended after ${seconds} s`);
      assert.ok(run.stdout.includes('No usable sandbox!'), run.stdout.slice(-2000));
      assert.deepEqual(runningWith(marker), [], 'nothing left running');
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  });
}
