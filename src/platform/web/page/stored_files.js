// The game's files in the page's storage (localStorage, base64), which every tab of the page
// shares, and the lock the tabs take around a save (Web Locks; a browser without them saves
// without one). page.js uses these for the game's saves and for a damaged table set aside.
//
// A tab in another process sees a save in its localStorage a little later, not at once: taking
// the lock is not enough to read the file as the last save left it. So every save also counts
// itself, beside the file and in IndexedDB, whose committed writes every tab reads at once; the
// lock is let go only once the count is in, and the next holder waits until its localStorage has
// come as far before it reads.
'use strict';

const StoredFiles = (function () {
  // What a store that takes a table takes again: a table is always 200 characters in base64.
  const kProbe = 'QUINTAR.probe';
  const kProbeText = 'x'.repeat(200);
  // Longer than any save takes to reach another tab: a count that never comes (its tab went away
  // before its file did) holds the next save up no more than this.
  const kLongestCatchUp = 1000;

  const countKey = (name) => name + ' (saves)';

  function localCount(name) {
    try {
      return Number(localStorage.getItem(countKey(name))) || 0;
    } catch (e) {
      return 0;
    }
  }

  // The database of the saves' counts; null where the browser offers none.
  let counts;
  function countsDatabase() {
    if (counts === undefined) {
      counts = new Promise(function (opened) {
        try {
          const request = indexedDB.open('quintar-saves', 1);
          request.onupgradeneeded = function () { request.result.createObjectStore('counts'); };
          request.onsuccess = function () { opened(request.result); };
          request.onerror = function () { opened(null); };
        } catch (e) {
          opened(null);
        }
      });
    }
    return counts;
  }

  // `use(store)` with the counts' store in a transaction of `mode`; `done(value)` once, when it is
  // over, with `undefined` when the database cannot be used (a failed transaction also aborts)
  // or does not answer in time (some browsers' never opens): a save is never held up for good.
  function withCounts(mode, use, whenDone) {
    let over = false;
    const done = function (value) {
      if (over) return;
      over = true;
      clearTimeout(timer);
      whenDone(value);
    };
    const timer = setTimeout(done, kLongestCatchUp);
    countsDatabase().then(function (database) {
      if (database === null) return done(undefined);
      try {
        const transaction = database.transaction('counts', mode);
        const request = use(transaction.objectStore('counts'));
        transaction.oncomplete = function () { done(request.result); };
        transaction.onerror = transaction.onabort = function () { done(undefined); };
      } catch (e) {
        done(undefined);
      }
    });
  }

  // Calls `then()` once this tab's localStorage holds the last save of `name`.
  function caughtUp(name, then) {
    withCounts('readonly', (store) => store.get(name), function (saved) {
      let waited = false;
      const check = function () {
        if (waited || localCount(name) < (saved ?? 0)) return;
        waited = true;
        window.removeEventListener('storage', check);
        clearTimeout(timer);
        then();
      };
      const timer = setTimeout(function () {
        saved = 0;
        check();
      }, kLongestCatchUp);
      window.addEventListener('storage', check);
      check();
    });
  }

  // The count of a save made under the lock, to be put in the database before the lock goes.
  const unpublished = new Map();

  function decode(text) {
    return Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
  }

  function encode(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary);
  }

  return {
    // The file's bytes; null when none is stored, the storage cannot be read, or what is stored
    // is no file of ours.
    load(name) {
      try {
        const stored = localStorage.getItem(name);
        return stored === null ? null : decode(stored);
      } catch (e) {
        return null;
      }
    },

    // Whether the storage takes a file now: what is stored is written again (a table replaces
    // one of the same size), or, with nothing stored, a probe of a table's size is.
    takesFiles(name) {
      try {
        const stored = localStorage.getItem(name);
        if (stored !== null) {
          localStorage.setItem(name, stored);
        } else {
          localStorage.setItem(kProbe, kProbeText);
          localStorage.removeItem(kProbe);
        }
        return true;
      } catch (e) {
        return false;
      }
    },

    // False when the storage refused the file.
    store(name, bytes) {
      try {
        localStorage.setItem(name, encode(bytes));
      } catch (e) {
        return false;
      }
      const count = localCount(name) + 1;
      try {
        localStorage.setItem(countKey(name), String(count));
        unpublished.set(name, count);
      } catch (e) {
        // the file is kept all the same; the next save may only wait a little longer
      }
      return true;
    },

    // Runs `work(release)` holding the tabs' lock for `name`, until it calls release(), with the
    // file as the last save left it.
    lock(name, work) {
      if (!navigator.locks) {
        work(function () {});
        return;
      }
      navigator.locks.request('quintar:' + name, function () {
        return new Promise(function (unlock) {
          caughtUp(name, function () {
            work(function release() {
              const count = unpublished.get(name);
              unpublished.delete(name);
              if (count === undefined) return unlock();
              withCounts('readwrite', (store) => store.put(count, name), unlock);
            });
          });
        });
      });
    },

    // A stored file that the game cannot read goes aside under a key of its own, never over one
    // set aside before, and is never deleted; the game then starts as with no file. The key it
    // went to.
    setAside(name) {
      const stored = localStorage.getItem(name);
      let aside = name + ' (damaged)';
      for (let n = 2; localStorage.getItem(aside) !== null; ++n) aside = name + ' (damaged ' + n + ')';
      localStorage.setItem(aside, stored);
      localStorage.removeItem(name);
      return aside;
    },
  };
})();
