// The page's side of the platform calls in page.h. The page itself (page/page.js) provides
// Module.quintarPage before the game starts.
mergeInto(LibraryManager.library, {
  quintar_page_write: function (bytes, length) {
    Module.quintarPage.write(HEAPU8.slice(bytes, bytes + length));
  },

  quintar_page_show_screen: function (shown) {
    Module.quintarPage.showScreen(shown !== 0);
  },

  quintar_page_screen_available: function (message, capacity) {
    const failure = Module.quintarPage.screenFailure();
    if (failure === '') return 1;
    stringToUTF8(failure, message, capacity);
    return 0;
  },

  quintar_page_tone: function (hertz, atMilliseconds) {
    Module.quintarPage.tone(hertz, atMilliseconds);
  },

  quintar_page_load_file__deps: ['$FS'],
  quintar_page_load_file: function (name) {
    const path = UTF8ToString(name);
    Asyncify.handleSleep(function (wakeUp) {
      Module.quintarPage.loadStored(path, function (bytes) {
        if (bytes !== null) FS.writeFile(path, bytes);
        wakeUp();
      });
    });
  },

  quintar_page_journal: function (name, entries, length) {
    Module.quintarPage.journal(UTF8ToString(name), HEAPU8.slice(entries, entries + length));
  },

  quintar_page_begin_save__deps: ['$FS'],
  quintar_page_begin_save: function (name) {
    const path = UTF8ToString(name);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.quintarPage.beginSave(path, function (stored) {
        if (stored === undefined) {
          wakeUp(5);
          return;
        }
        if (stored !== null) {
          FS.writeFile(path, stored);
        } else if (FS.analyzePath(path).exists) {
          FS.unlink(path);
        }
        wakeUp(0);
      });
    });
  },

  quintar_page_end_save__deps: ['$FS'],
  quintar_page_end_save: function (name, keep) {
    const path = UTF8ToString(name);
    let bytes = null;
    if (keep !== 0 && FS.analyzePath(path).exists) bytes = FS.readFile(path);
    return Module.quintarPage.endSave(path, bytes) ? 1 : 0;
  },

  quintar_page_now: function () {
    return Module.quintarPage.now();
  },

  quintar_page_give_way: function () {
    Asyncify.handleSleep(function (wakeUp) {
      Module.quintarPage.giveWay(wakeUp);
    });
  },

  quintar_page_sleep_until: function (deadlineMilliseconds) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.quintarPage.sleepUntil(deadlineMilliseconds, wakeUp);
    });
  },

  quintar_page_wait_for_key: function () {
    Asyncify.handleSleep(function (wakeUp) {
      Module.quintarPage.waitForKey(wakeUp);
    });
  },

  quintar_page_run_ended: function (exitCode) {
    Module.quintarPage.runEnded(exitCode);
  },
});
