// The game's files in the page's storage (localStorage, base64), which every tab of the page
// shares, and the lock the tabs take around a save (Web Locks; a browser without them saves
// without one). page.js uses these for the game's saves and for a damaged table set aside.
//
// A tab in another process sees a save in its localStorage a little later, not at once: taking
// the lock is not enough to read the file as the last save left it. So every save also counts
// itself, beside the file and in IndexedDB, whose committed writes every tab reads at once; the
// lock is let go only once the count is in, and the next holder waits until its localStorage has
// come as far before it reads.
//
// Waiting for the lock takes a while (in chromium 10-20 ms): a tab that crashed meanwhile would
// lose the name just entered. So each tab keeps a journal of a file, the entries its save is about
// to put in, written in the very task that made them and removed by the save that stored them.
// While the tab lives it holds a lock of its own; the journal of a tab whose lock is free (it went
// away before its save was done) is taken into the file by the next tab that saves it or opens.
// Storing a file that holds a journal's entries first marks the journal with that file: a tab that
// goes between the two writes leaves a journal known to be in the file already.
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

  // This tab, for its journals, and the lock it holds as long as it lives (asked for before any
  // journal can be written, so that it is held or pending whenever one is seen).
  const kTab = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  const journalPrefix = (name) => name + ' (journal ';
  const tabLock = (tab) => 'quintar-tab:' + tab;
  if (navigator.locks) navigator.locks.request(tabLock(kTab), () => new Promise(function () {}));

  // The journal stored under `key`, or null where it is none of ours.
  function readJournal(key) {
    try {
      const journal = JSON.parse(localStorage.getItem(key));
      if (typeof journal?.entries !== 'string') return null;
      decode(journal.entries);
      return journal;
    } catch (e) {
      return null;
    }
  }

  // The journals of `name` in the storage: {key, tab, entries, kept}, entries and kept (the file
  // that holds them, once a save is storing it) in base64; none where the storage cannot be read.
  function journalsOf(name) {
    const prefix = journalPrefix(name);
    let keys;
    try {
      keys = Object.keys(localStorage).filter((key) => key.startsWith(prefix) && key.endsWith(')'));
    } catch (e) {
      return [];
    }
    const found = [];
    for (const key of keys) {
      const journal = readJournal(key);
      if (journal === null) continue;
      found.push({key, tab: key.slice(prefix.length, -1), entries: journal.entries,
                  kept: journal.kept});
    }
    return found;
  }

  function writeJournal(journal) {
    try {
      localStorage.setItem(journal.key, JSON.stringify({entries: journal.entries,
                                                        kept: journal.kept}));
    } catch (e) {
      // a refused journal: the save itself tells the player
    }
  }

  function removeJournal(journal) {
    try {
      localStorage.removeItem(journal.key);
    } catch (e) {
      // left behind: the next save finds it marked as kept
    }
  }

  // The file into the storage (false: refused), and with it `journal`, whose entries it holds:
  // marked before, removed after.
  function storeHolding(name, bytes, journal) {
    const text = encode(bytes);
    if (journal !== undefined) writeJournal({...journal, kept: text});
    try {
      localStorage.setItem(name, text);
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
    if (journal !== undefined) removeJournal(journal);
    return true;
  }

  const ownJournal = (name) => journalsOf(name).find((journal) => journal.tab === kTab);
  const leftJournals = (name) => journalsOf(name).filter((journal) => journal.tab !== kTab);

  function decode(text) {
    return Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
  }

  function encode(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary);
  }

  // The file's bytes; null when none is stored, the storage cannot be read, or what is stored
  // is no file of ours.
  function load(name) {
    try {
      const stored = localStorage.getItem(name);
      return stored === null ? null : decode(stored);
    } catch (e) {
      return null;
    }
  }

  return {
    load,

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

    // This tab's journal of `name`: the entries its save is about to put in, at once.
    journal(name, entries) {
      writeJournal({key: journalPrefix(name) + kTab + ')', entries: encode(entries)});
    },

    // The file as this tab's save made it, which holds the tab's journal; false when the storage
    // refused the file.
    store(name, bytes) {
      return storeHolding(name, bytes, ownJournal(name));
    },

    // Whether tabs other than this one left journals of `name` (perhaps still saving them).
    journalsLeft(name) {
      return leftJournals(name).length > 0;
    },

    // Under the lock: the journals of `name` whose tabs went away go into the file, each by
    // `merge(file, entries)` (the file's bytes or null, and the journal's records), which gives
    // the new file, or null when the file can take nothing (damaged: the journal waits); one
    // that a file stored before holds already is only removed. Then `then()`.
    takeInLeft(name, merge, then) {
      const left = leftJournals(name);
      if (left.length === 0 || !navigator.locks) return then();
      navigator.locks.query().then(function (state) {
        const living = new Set([...state.held, ...state.pending].map((lock) => lock.name));
        for (const journal of left) {
          if (living.has(tabLock(journal.tab))) continue;
          const stored = load(name);
          if (stored !== null && journal.kept === encode(stored)) {
            removeJournal(journal);
            continue;
          }
          const merged = merge(stored, decode(journal.entries));
          if (merged === null || !storeHolding(name, merged, journal)) break;
        }
      }).catch(function () {}).then(then);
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
