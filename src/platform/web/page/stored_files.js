// The game's files in the page's storage (localStorage, base64), which every tab of the page
// shares, and the lock the tabs take around a save (Web Locks; a browser without them saves
// without one). page.js uses these for the game's saves and for a damaged table set aside.
'use strict';

const StoredFiles = (function () {
  // What a store that takes a table takes again: a table is always 200 characters in base64.
  const kProbe = 'QUINTAR.probe';
  const kProbeText = 'x'.repeat(200);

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
        return true;
      } catch (e) {
        return false;
      }
    },

    // Runs `work(release)` holding the tabs' lock for `name`, until it calls release().
    lock(name, work) {
      if (!navigator.locks) {
        work(function () {});
        return;
      }
      navigator.locks.request('quintar:' + name, function () {
        return new Promise(function (release) { work(release); });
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
