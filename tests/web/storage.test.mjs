// The high-score file in the page's storage, which the page's tabs share: a name entered is saved
// at once, into the table as stored now (under the tabs' lock), and survives a reload, a closed
// tab and a crashed one, even one crashed before the save had the lock (the tab's journal, which
// the next tab takes in, never twice); a hidden page saves what it could not save before; a save the storage
// refuses asks the player as the desktop does, and the summary shows what was kept; a browser that
// keeps no site data plays all the same; a damaged table is set aside, never deleted, and the
// game starts with the built-in one.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  expectations, kChromiumOnly, kLevelPrompt, kNotInWebKit, servedBrowser, sleep, waitFor,
} from './browser.mjs';

const served = servedBrowser();
const kRetryPrompt = expectations(['retry-prompt']).toString();
const kNotKept = 'The high scores could not be kept: this browser\'s storage refused them.';

function tableOf(bytes) {
  return JSON.parse(expectations(['table'], bytes).toString());
}

// Before the page's scripts: a storage that refuses every write while window.quintarRefuse is
// true, as a full or locked-down one does.
function refusableStorage() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (window.quintarRefuse) throw new DOMException('refused', 'QuotaExceededError');
    return setItem.call(this, key, value);
  };
}

const refuse = (game, refused) => game.page.evaluate((r) => { window.quintarRefuse = r; }, refused);

// A game over the stored table, ended at once (82 points at level 9), its score entered under
// `name`; the page is left at the next game's question.
async function enterAfterAGame(game, name, level = '9') {
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal(level);
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('Your name?');
  await game.pressOnScreen([...name, 'Enter']);
  await game.waitForPrompt('ANOTHER (Y/N)');
}

const entry = (name) => ({name: name.padEnd(10, '.'), score: 82});

// The tabs' journals of the table in the page's storage: {key: value}.
const journals = (game) => game.page.evaluate(() => Object.fromEntries(
    Object.entries(localStorage).filter(([key]) => key.startsWith('QUINTAR.HIS (journal '))));

// The renderer dies: no handler of the page runs at all. The dead tab goes with the browser.
async function crash(page) {
  const session = await page.createCDPSession();
  const crashed = new Promise((resolve) => page.once('error', resolve));
  // The crash never answers.
  session.send('Page.crash').catch(() => {});
  await crashed;
}

function assertFirst(stored, names, low) {
  assert.equal(stored.length, 150);
  const table = tableOf(stored);
  assert.deepEqual(table.slice(0, names.length), names.map(entry));
  assert.deepEqual(table.slice(names.length), tableOf(low).slice(0, 10 - names.length));
}

// A new tab on the same origin, at its level prompt: it finds `names` first in the stored table
// above the low one, and these journals left (none, unless said).
async function nextTabFinds(names, low, left = {}) {
  const next = await served.open();
  await next.waitForText(kLevelPrompt);
  assertFirst(await next.storedFile(), names, low);
  assert.deepEqual(await journals(next), left);
  return next;
}

// A level 9 game over the low table in a storage that refuses, `Ada` entered and not saved.
async function refusedAfterAGame() {
  const low = expectations(['low-table']);
  const game = await served.open({stored: low, beforeLoad: refusableStorage});
  await game.waitForText(kLevelPrompt);
  await refuse(game, true);
  await enterAfterAGame(game, 'Ada');
  return {game, low};
}

// The same, then "N" at the next game's question: the save, refused again, asks to try again.
async function askedToRetryAfterAGame() {
  const refused = await refusedAfterAGame();
  await refused.game.pressOnScreen(['n']);
  await refused.game.waitForText('\n' + kRetryPrompt);
  return refused;
}

// "N" at the question, the summary, Enter: the run's end; the summary's text.
async function leave(game) {
  await game.pressOnScreen(['n']);
  const text = await game.waitForText('  PRESS ENTER \n');
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#again:not([hidden])');
  return text;
}

test('a name entered is saved at once and survives a reload; the next visit lists it', async () => {
  const low = expectations(['low-table']);
  const game = await served.open({stored: low});
  await enterAfterAGame(game, 'Ada');
  assertFirst(await game.storedFile(), ['Ada'], low);

  // Reloading leaves the run as a quit would; the table stays as saved.
  await game.page.reload();
  assertFirst(await game.storedFile(), ['Ada'], low);

  // The next visit reads it back: the next result ranks below it, and leaving lists both.
  await enterAfterAGame(game, '', '1');
  const text = await leave(game);
  const saved = await game.storedFile();
  // Level 1: 110 - 90 for the piece, less 2 for its preview.
  assert.deepEqual(tableOf(saved).slice(0, 2),
                   [entry('Ada'), {name: '..........', score: 18}]);
  assert.ok(text.endsWith(expectations(['summary', '1', '18'], saved).toString()),
            text.slice(-700));
  assert.deepEqual(game.errors, []);
  await game.close();
});

for (const [how, end] of [
  ['closing the tab', (page) => page.close({runBeforeUnload: true})],
  // The renderer dies: no handler of the page runs at all. The dead tab goes with the browser.
  ['the tab crashing', crash],
]) {
  // A tab crashed on purpose: chromium's protocol alone does it. Firefox's WebDriver BiDi has no
  // such command, and its content processes, all started alike by its fork server, do not say
  // which site they hold; WebKitWebDriver, its page's WebKitWebProcess killed, ends the whole
  // session and its storage with it ("session deleted because of page crash or hang").
  test(`a name entered survives ${how}`, how === 'the tab crashing' ? kChromiumOnly : {}, async () => {
    const low = expectations(['low-table']);
    const game = await served.open({stored: low});
    await enterAfterAGame(game, 'Ada');
    const errors = game.errors;
    await end(game.page);
    assert.deepEqual(errors, []);

    // A new tab on the same origin finds the table that the first one saved.
    const next = await nextTabFinds(['Ada'], low);
    await next.close();
  });
}

// The save waits for the tabs' lock; the name is in the tab's journal from the Enter's own task
// on, and the next tab takes it in when it opens. Crashed 0, 1, 5 and 10 ms after the page has
// handled the Enter (before the journal a crash within 10 ms lost the name in 8 of 12 runs), three
// times over from the low table: each next tab finds every name so far and plays on to the next
// crash, and a last tab finds all four.
test('a name entered survives the tab crashing at once after the Enter', kChromiumOnly,
     async () => {
  const low = expectations(['low-table']);
  const names = ['Ada', 'Bea', 'Cy', 'Di'];
  const delays = [0, 1, 5, 10];
  for (let round = 0; round < 3; ++round) {
    for (let i = 0; i <= names.length; ++i) {
      const game = await served.open(i === 0 ? {stored: low} : {});
      await game.waitForText(kLevelPrompt);
      assertFirst(await game.storedFile(), names.slice(0, i), low);
      assert.deepEqual(await journals(game), {}, 'taken in and removed');
      if (i === names.length) {
        // The last round's last tab plays from the table with them all: its summary lists them.
        if (round === 2) {
          await enterAfterAGame(game, '', '1');
          const text = await leave(game);
          const saved = await game.storedFile();
          // Level 1: 110 - 90 for the piece, less 2 for its preview; below the four.
          assert.deepEqual(tableOf(saved).slice(0, 5),
                           [...names.map(entry), {name: '..........', score: 18}]);
          assert.ok(text.endsWith(expectations(['summary', '1', '18'], saved).toString()),
                    text.slice(-700));
        }
        assert.deepEqual(game.errors, []);
        await game.close();
        break;
      }
      await game.typeInTerminal('9');
      await game.waitForFallingPiece();
      await game.pressOnScreen(['Escape']);
      await game.waitForPrompt('Your name?');
      await game.pressOnScreen([...names[i]]);
      // Answered once the page has handled the key.
      await game.page.keyboard.down('Enter');
      await sleep(delays[i]);
      await crash(game.page);
      assert.deepEqual(game.errors, [], `round ${round}, ${delays[i]} ms`);
    }
  }
});

// Before the page's scripts: the tab never removes a journal, as when it goes between storing
// the table and removing its journal.
function journalsStay() {
  const removeItem = Storage.prototype.removeItem;
  Storage.prototype.removeItem = function (key) {
    if (this === localStorage && key.startsWith('QUINTAR.HIS (journal ')) return undefined;
    return removeItem.call(this, key);
  };
}

// Before the page's scripts: the storage refuses the table itself while window.quintarRefuse is
// true, and takes everything else.
function tableRefusable() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (this === localStorage && key === 'QUINTAR.HIS' && window.quintarRefuse) {
      throw new DOMException('refused', 'QuotaExceededError');
    }
    return setItem.call(this, key, value);
  };
}

// Before the page's scripts: the tabs' lock of the table is never granted to this tab, and the
// tab does nothing when it goes (its handlers of pagehide never run): as a tab that crashes
// before its save has the lock, in an engine whose driver cannot crash one.
function goesBeforeTheLock() {
  const request = LockManager.prototype.request;
  LockManager.prototype.request = function (name, ...rest) {
    if (name === 'quintar:QUINTAR.HIS') return new Promise(() => {});
    return request.call(this, name, ...rest);
  };
  addEventListener('pagehide', (event) => event.stopImmediatePropagation(), true);
}

test('a name whose tab went before its save had the lock is taken in by the next tab',
     async () => {
  const low = expectations(['low-table']);
  const first = await served.open({stored: low, beforeLoad: goesBeforeTheLock});
  await first.waitForText(kLevelPrompt);
  await first.typeInTerminal('9');
  await first.waitForFallingPiece();
  await first.pressOnScreen(['Escape']);
  await first.waitForPrompt('Your name?');
  await first.pressOnScreen([...'Ada', 'Enter']);
  const left = await waitFor('the journal', async () => {
    const found = Object.values(await journals(first));
    return found.length > 0 ? found : undefined;
  });
  assert.equal(left.length, 1);
  assert.deepEqual([...await first.storedFile()], [...low], 'the save still waits');
  assert.deepEqual(first.errors, []);
  await first.close();

  const next = await nextTabFinds(['Ada'], low);
  assert.deepEqual(next.errors, []);
  await next.close();
});

test('a journal that the stored table holds already is removed, not taken in twice',
     async () => {
  const low = expectations(['low-table']);
  const first = await served.open({stored: low, beforeLoad: journalsStay});
  await enterAfterAGame(first, 'Ada');
  const stored = await first.storedFile();
  assertFirst(stored, ['Ada'], low);
  const left = Object.values(await journals(first)).map((value) => JSON.parse(value));
  assert.equal(left.length, 1);
  assert.equal(left[0].kept, stored.toString('base64'), 'marked with the table that holds it');
  await first.close();

  const next = await nextTabFinds(['Ada'], low);
  assert.deepEqual(first.errors, []);
  assert.deepEqual(next.errors, []);
  await next.close();
});

test('a name whose table a tab could not store is taken in by the next tab that opens',
     async () => {
  const low = expectations(['low-table']);
  const first = await served.open({stored: low, beforeLoad: tableRefusable});
  await first.waitForText(kLevelPrompt);
  await refuse(first, true);
  await enterAfterAGame(first, 'Ada');
  assert.deepEqual([...await first.storedFile()], [...low]);
  assert.equal((await first.status()).text, kNotKept);
  assert.equal(Object.keys(await journals(first)).length, 1);
  // Still open, the tab saves its journal itself: the next tab leaves it alone.
  const beside = await served.open();
  await beside.waitForText(kLevelPrompt);
  assert.deepEqual([...await beside.storedFile()], [...low]);
  assert.equal(Object.keys(await journals(beside)).length, 1);
  // Something under a journal's name that is none stops nothing and is left as it is.
  const junk = {'QUINTAR.HIS (journal junk)': 'no journal'};
  await beside.page.evaluate((stored) => Object.assign(localStorage, stored), junk);
  await beside.close();
  await first.close();

  const next = await nextTabFinds(['Ada'], low, junk);
  // The run plays from that table: the next name goes below it.
  await enterAfterAGame(next, 'Bea');
  assertFirst(await next.storedFile(), ['Ada', 'Bea'], low);
  assert.deepEqual(await journals(next), junk);
  await next.page.evaluate(() => localStorage.removeItem('QUINTAR.HIS (journal junk)'));
  assert.deepEqual(first.errors, []);
  assert.deepEqual(next.errors, []);
  await next.close();
});

for (const order of [['Alpha', 'Beta'], ['Beta', 'Alpha']]) {
  test(`two tabs of the page keep both names, ${order[0]} entered first`, async () => {
    const low = expectations(['low-table']);
    // Both tabs start from the same table.
    const tabs = {Alpha: await served.open({stored: low}), Beta: await served.open()};
    for (const tab of Object.values(tabs)) await tab.waitForText(kLevelPrompt);
    // A tab behind another stands still: each is played in front.
    for (const name of order) {
      await tabs[name].page.bringToFront();
      await enterAfterAGame(tabs[name], name);
    }
    // Equal scores: the later entry goes below the earlier one.
    assertFirst(await tabs.Alpha.storedFile(), order, low);

    // Leaving, each tab saves the table as stored now, and its summary shows it.
    for (const name of order) {
      await tabs[name].page.bringToFront();
      const text = await leave(tabs[name]);
      const saved = await tabs[name].storedFile();
      assertFirst(saved, order, low);
      assert.ok(text.endsWith(expectations(['summary', '1', '82'], saved).toString()),
                text.slice(-700));
    }
    // Each save took its tab's journal with it.
    assert.deepEqual(await journals(tabs.Alpha), {});
    for (const tab of Object.values(tabs)) {
      assert.deepEqual(tab.errors, []);
      await tab.close();
    }
  });
}

// Before the page's scripts: this tab sees another tab's writes to its localStorage only 500 ms
// later, storage event and all, as a tab in a process of its own does (the browser passes the
// change on from process to process). The tab's own writes it sees at once.
function lateStorage() {
  const kLate = 500;
  const behind = new Map();
  const passed = new WeakSet();
  const getItem = Storage.prototype.getItem;
  const setItem = Storage.prototype.setItem;
  Storage.prototype.getItem = function (key) {
    return this === localStorage && behind.has(key) ? behind.get(key) : getItem.call(this, key);
  };
  Storage.prototype.setItem = function (key, value) {
    if (this === localStorage) behind.delete(key);
    return setItem.call(this, key, value);
  };
  window.addEventListener('storage', (event) => {
    if (passed.has(event) || event.storageArea !== localStorage) return;
    event.stopImmediatePropagation();
    if (!behind.has(event.key)) behind.set(event.key, event.oldValue);
    setTimeout(() => {
      behind.delete(event.key);
      const late = new StorageEvent('storage', {key: event.key, oldValue: event.oldValue,
                                                newValue: event.newValue, storageArea: localStorage});
      passed.add(late);
      window.dispatchEvent(late);
    }, kLate);
  }, true);
}

test('two tabs that see each other\'s saves late keep both names entered at once', async () => {
  const low = expectations(['low-table']);
  const tabs = {Alpha: await served.open({stored: low}),
                Beta: await served.open({beforeLoad: lateStorage})};
  // Each plays in front to its name question.
  for (const tab of Object.values(tabs)) {
    await tab.page.bringToFront();
    await tab.waitForText(kLevelPrompt);
    await tab.typeInTerminal('9');
    await tab.waitForFallingPiece();
    await tab.pressOnScreen(['Escape']);
    await tab.waitForPrompt('Your name?');
  }
  // Alpha's name is saved, and Beta's at once after it, before Alpha's save has reached Beta.
  await tabs.Alpha.pressOnScreen([...'Alpha', 'Enter']);
  await waitFor('Alpha saved', async () => {
    const stored = await tabs.Alpha.storedFile();
    return stored[1] === 'A'.charCodeAt(0) ? true : undefined;
  });
  await tabs.Beta.pressOnScreen([...'Beta', 'Enter']);
  await tabs.Beta.waitForPrompt('ANOTHER (Y/N)');
  assertFirst(await tabs.Alpha.storedFile(), ['Alpha', 'Beta'], low);
  assert.deepEqual(await journals(tabs.Alpha), {});
  for (const tab of Object.values(tabs)) {
    assert.deepEqual(tab.errors, []);
    await tab.close();
  }
});

test('a name is saved where the browser\'s database never answers', async () => {
  const low = expectations(['low-table']);
  const game = await served.open({stored: low, beforeLoad: () => {
    // As some browsers' does now and then: the request to open it never succeeds nor fails.
    IDBFactory.prototype.open = () => ({});
  }});
  await enterAfterAGame(game, 'Ada');
  assertFirst(await game.storedFile(), ['Ada'], low);
  await leave(game);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a name the storage refused is saved when the page is hidden', kNotInWebKit, async () => {
  const {game, low} = await refusedAfterAGame();
  assert.deepEqual([...await game.storedFile()], [...low], 'refused: nothing saved');
  assert.equal((await game.status()).text, kNotKept);

  await refuse(game, false);
  const other = await served.chromium.browser.newPage();
  await other.bringToFront();
  await waitFor('the table saved by the hidden page', async () => {
    const stored = await game.storedFile();
    return stored[1] === 'A'.charCodeAt(0) ? stored : undefined;
  });
  assertFirst(await game.storedFile(), ['Ada'], low);
  assert.equal((await game.status()).text, '');
  await other.close();
  await game.page.bringToFront();
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a save the storage refuses asks as the desktop does; the summary shows what was kept',
     async () => {
  const {game, low} = await askedToRetryAfterAGame();
  // Asked again after every failure, the run going on meanwhile.
  await game.typeInTerminal('y');
  await waitFor('the question asked again', async () => {
    const text = await game.text();
    return text.endsWith(`\n${kRetryPrompt}\n${kRetryPrompt}`) ? true : undefined;
  });
  const asked = await game.status();
  assert.equal(asked.text, kNotKept);
  assert.equal(asked.again, false);
  assert.deepEqual([...await game.storedFile()], [...low]);

  await refuse(game, false);
  await game.typeInTerminal('y');
  const text = await game.waitForText('  PRESS ENTER \n');
  const saved = await game.storedFile();
  assertFirst(saved, ['Ada'], low);
  // The summary on a line of its own, below the last question.
  assert.ok(text.endsWith(`${kRetryPrompt}\n${kRetryPrompt}\n` +
                          expectations(['summary', '1', '82'], saved).toString()),
            JSON.stringify(text.slice(-900)));
  assert.equal((await game.status()).text, '');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('"N" at the refused save ends the run with exit code 1, no summary, nothing kept',
     async () => {
  const {game, low} = await askedToRetryAfterAGame();
  await game.typeInTerminal('n');
  await game.page.waitForSelector('#again:not([hidden])');
  const text = await game.text();
  // The terminal left on a line of its own, and nothing more.
  assert.ok(text.endsWith(`\n${kRetryPrompt}\n`), JSON.stringify(text.slice(-300)));
  assert.equal((await game.status()).text, 'The game has ended (exit code 1).');
  assert.deepEqual([...await game.storedFile()], [...low]);
  assert.deepEqual(game.errors, []);
  await game.close();
});

// Before the page's scripts: a browser that keeps no site data (its cookies blocked for the site)
// refuses even to give the page its storages.
function noSiteData() {
  for (const name of ['localStorage', 'sessionStorage']) {
    Object.defineProperty(window, name, {
      get() {
        throw new DOMException(`Failed to read the '${name}' property from 'Window': Access is ` +
                               'denied for this document.', 'SecurityError');
      },
    });
  }
}

test('a browser that keeps no site data plays from the built-in table and asks at the save',
     async () => {
  const game = await served.open({beforeLoad: noSiteData});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  const end = await game.waitForScreen('the end of the game',
                                       (s) => s.prompt === 'Your name?' || s.prompt === 'ANOTHER (Y/N)');
  if (end.prompt === 'Your name?') {
    await game.pressOnScreen(['Enter']);
    await game.waitForPrompt('ANOTHER (Y/N)');
  }
  await game.pressOnScreen(['n']);
  await game.waitForText('\n' + kRetryPrompt);
  assert.equal((await game.status()).text, kNotKept);
  await game.typeInTerminal('n');
  await game.page.waitForSelector('#again:not([hidden])');
  assert.equal((await game.status()).text, 'The game has ended (exit code 1).');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a damaged table is set aside under a key of its own and the game starts afresh',
     async () => {
  const whole = expectations(['low-table']);
  // One after another in one storage: each goes to a key of its own, none over another.
  const cases = [[0, 'QUINTAR.HIS (damaged)'], [10, 'QUINTAR.HIS (damaged 2)'],
                 [149, 'QUINTAR.HIS (damaged 3)']];
  for (const [size, aside] of cases) {
    const damaged = whole.subarray(0, size);
    const game = await served.open({stored: damaged});
    await game.waitForText('Runtime error 100 at LoadHighScores.\n');
    const button = await game.page.waitForSelector('#set-aside:not([hidden])', {visible: true});
    const status = await game.status();
    assert.match(status.text, /exit code 100\)\. The stored high scores are damaged\./);
    // Setting it aside is the one way on, and it has the keys.
    assert.equal(status.again, false, 'Start again would only meet the damaged table again');
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'set-aside');
    await Promise.all([game.page.waitForNavigation(), button.click()]);
    await game.waitForText(kLevelPrompt);
    assert.equal(await game.page.$eval('#set-aside', (e) => e.hidden), true);
    const kept = await game.page.evaluate((key) => localStorage.getItem(key), aside);
    assert.deepEqual([...Buffer.from(kept, 'base64')], [...damaged], `${size} bytes at "${aside}"`);
    assert.equal(await game.storedFile(), null, 'the game starts as with no file');

    // The built-in table is the one played against and saved.
    await game.typeInTerminal('9');
    await game.waitForFallingPiece();
    await game.pressOnScreen(['Escape']);
    await game.waitForPrompt('ANOTHER (Y/N)');
    const text = await leave(game);
    assert.ok(text.endsWith(expectations(['summary', '1', '82']).toString()), text.slice(-700));
    assert.deepEqual(game.errors, []);
    await game.close();
  }
});
