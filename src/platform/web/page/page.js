// The page around the game: its terminal, its screen, its keys, its sound and its storage. The
// game (quintar.js) calls in through Module.quintarPage; see src/platform/web/page.h.
'use strict';

(function () {
  const kWidth = 640;
  const kHeight = 480;
  const kScoresFile = 'QUINTAR.HIS';
  // A whole table's bytes: a stored one shorter is damaged.
  const kTableBytes = 150;
  const kNotKept = 'The high scores could not be kept: this browser\'s storage refused them.';

  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    // The terminal stands in for the tty too, which starts each line end at the left margin.
    convertEol: true,
    // The PC's screen: 25 rows and nothing above them, so no scroll bar beside the summary.
    scrollback: 0,
    fontFamily: 'monospace',
    fontSize: 15,
  });
  const terminalElement = document.getElementById('terminal');

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const picture = context ? context.createImageData(kWidth, kHeight) : null;
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const game = document.getElementById('game');
  // Opened from disk, the module cannot be fetched: the page says what to do instead, and does
  // not try.
  const fromFile = location.protocol === 'file:';
  document.getElementById('advice').hidden = !fromFile;
  // Without the game, no control of the bar has anything to do (page.css).
  document.documentElement.classList.toggle('from-file', fromFile);
  if (fromFile) status.textContent = 'The game cannot start from a file.';
  const nameField = document.getElementById('name-field');

  // The game's clock: the page's, stopped while the page is hidden. Behind another tab no piece
  // falls, and a pause that was running goes on with what was left of it.
  const clock = {
    hiddenAt: null,
    hiddenFor: 0,
    now() {
      return (this.hiddenAt ?? performance.now()) - this.hiddenFor;
    },
    stop() {
      if (this.hiddenAt === null) this.hiddenAt = performance.now();
    },
    go() {
      if (this.hiddenAt === null) return;
      this.hiddenFor += performance.now() - this.hiddenAt;
      this.hiddenAt = null;
    },
  };

  const sound = QuintarPage.speaker({clock});

  // The game's one pending wait: a pause (until a deadline on the game's clock), a key read or a
  // turn given to the browser. Waking it gives the game the thread back.
  let waiting = null;
  let timer = 0;
  // The module's functions exist before it has loaded, and throw until it has: the page calls
  // them only while the game runs.
  let running = false;
  let ended = false;
  let leaving = false;
  // The release of the tabs' lock while the game's save holds it.
  let heldLock = null;
  function releaseLock() {
    const release = heldLock;
    heldLock = null;
    if (release !== null) release();
  }

  function wakeGame() {
    const wait = waiting;
    if (wait === null) return;
    waiting = null;
    clearTimeout(timer);
    wait.wakeUp();
  }

  // A pause's timer runs only while its clock does.
  function setPauseTimer() {
    clearTimeout(timer);
    if (waiting === null || waiting.deadline === undefined || clock.hiddenAt !== null) return;
    timer = setTimeout(wakeGame, Math.max(0, waiting.deadline - clock.now()));
  }

  // A turn of the browser's event loop without a timer's least delay.
  const turns = new MessageChannel();
  turns.port1.onmessage = wakeGame;

  function keyArrived() {
    sound.start();
    if (waiting !== null && waiting.forKey) wakeGame();
  }

  let screenShown = false;

  const layout = QuintarPage.fitToWindow({area: document.getElementById('view'), canvas, terminal,
                                          terminalElement});
  // The terminal opens, and then is fitted to the window, each in a turn of the browser's own
  // after this script: each is a long piece of layout, and all of it in one turn would hold the
  // page up for longer than a frame. The game starts once both are done. Opened from a file, the
  // page shows no terminal: it would take keys for a game that never comes.
  const terminalReady = new Promise(function (ready) {
    if (fromFile) return;
    setTimeout(function () {
      terminal.open(terminalElement);
      terminal.textarea.addEventListener('blur', function () { linesReadOut = 0; });
      setTimeout(function () {
        layout.fit();
        ready();
      }, 0);
    }, 0);
  });

  // The screen is presented when the browser paints next after it changed; a screen that stands
  // still asks for no frame at all. It can change only while the game runs, so the page looks
  // each time the game gives the thread back.
  let presented = -1;
  let framePending = false;
  function present() {
    framePending = false;
    if (!screenShown || picture === null) return;
    presented = Module._quintar_screen_changes();
    const pixels = Module._quintar_screen_picture();
    if (pixels !== 0) {
      picture.data.set(Module.HEAPU8.subarray(pixels, pixels + kWidth * kHeight * 4));
      context.putImageData(picture, 0, 0);
    }
  }
  function presentIfChanged() {
    if (framePending || !screenShown || picture === null) return;
    if (Module._quintar_screen_changes() === presented) return;
    framePending = true;
    requestAnimationFrame(present);
  }

  const encoder = new TextEncoder();
  let sequenceTimer = 0;
  terminal.onData(function (data) {
    if (!running) return;
    clearTimeout(sequenceTimer);
    const bytes = encoder.encode(data);
    const buffer = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, buffer);
    const wait = Module._quintar_terminal_input(buffer, bytes.length);
    Module._free(buffer);
    // A lone ESC may be the start of a key's sequence: it counts as ESC when no more comes.
    if (wait > 0) {
      sequenceTimer = setTimeout(function () {
        Module._quintar_terminal_timeout();
        keyArrived();
      }, wait);
    }
    keyArrived();
  });

  // A key's name, as a key-down event gives it, in the game's memory for its key rules.
  let keyName = 0;
  function named(key) {
    if (keyName === 0) keyName = Module._malloc(64);
    Module.stringToUTF8(key, keyName, 64);
    return keyName;
  }

  // A key by its name, as the window's keys go to the game; true when it is one of the game's.
  function pressKey(key, modifiers = {}) {
    if (!running || ended) return false;
    const characters = Array.from(key);
    const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    const taken = Module._quintar_canvas_key(named(key), character, modifiers.altKey ? 1 : 0,
                                             modifiers.ctrlKey ? 1 : 0, modifiers.metaKey ? 1 : 0);
    if (taken !== 1) return false;
    keyArrived();
    return true;
  }

  function togglesFullScreen(event) {
    return running &&
           Module._quintar_key_toggles_full_screen(named(event.key), event.altKey ? 1 : 0,
                                                   event.ctrlKey ? 1 : 0, event.metaKey ? 1 : 0) === 1;
  }
  canvas.addEventListener('keydown', function (event) {
    if (pressKey(event.key, event)) event.preventDefault();
  });

  // Once the run is over, the keys go to what the page offers next.
  let offered = null;
  const focus = QuintarPage.oneFocus({
    game,
    bar: document.getElementById('bar'),
    target: () => offered ?? (screenShown ? canvas : terminal.textarea),
    ownKeys: (element) => element === canvas || element === terminal.textarea || element === nameField,
    pressKey: (event) => pressKey(event.key, event),
    togglesFullScreen,
    onFullScreenChange: () => layout.fit(),
  });
  // A browser that offers no full screen (a phone's, or a frame not allowed it) gets no button
  // that would do nothing.
  const fullScreen = document.getElementById('full-screen');
  fullScreen.hidden = !document.fullscreenEnabled;
  fullScreen.addEventListener('click', focus.toggleFullScreen);

  const announcer = QuintarPage.announcer(document.getElementById('announcer'));
  const touch = QuintarPage.touchControls({
    game,
    panels: document.querySelectorAll('.touch-panel'),
    nameField,
    pressKey: (key) => pressKey(key),
    refocus: focus.refocus,
  });
  const moment = QuintarPage.watchMoment({
    terminal,
    writesPending: () => unparsedWrites > 0,
    onChange(now) {
      touch.offer(now.keys);
      if (now.question !== '' && !terminalReadsOut()) announcer.question(now.question);
    },
    onScore: (score) => announcer.score(score),
  });
  again.addEventListener('click', function () { location.reload(); });

  // Hidden, the game stands still and the speaker is silent; shown again, both go on.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      clock.stop();
      sound.pause();
      keepScoresNow();
    } else {
      clock.go();
      sound.resume();
    }
    setPauseTimer();
  });
  if (document.hidden) clock.stop();

  // Closing or reloading the tab is the browser's way to quit: the game leaves as after a quit
  // request on the desktop and saves the high scores, before the page goes.
  window.addEventListener('pagehide', function () {
    if (ended || !running) return;
    leaving = true;
    Module._quintar_quit();
    wakeGame();
  });

  // A journal that a tab gone left behind, into the stored table by the game's own rule (null:
  // a damaged table takes nothing, it waits until the player has set it aside).
  function tableWithJournal(stored, journal) {
    if (stored !== null && stored.length < kTableBytes) return null;
    const given = stored ?? new Uint8Array(0);
    const memory = Module._malloc(given.length + journal.length + kTableBytes);
    try {
      Module.HEAPU8.set(given, memory);
      Module.HEAPU8.set(journal, memory + given.length);
      const table = memory + given.length + journal.length;
      const length = Module._quintar_table_with_journal(memory, given.length,
                                                        memory + given.length, journal.length, table);
      return Module.HEAPU8.slice(table, table + length);
    } finally {
      Module._free(memory);
    }
  }

  // `work(release)` under the tabs' lock of `name`, once the journals left behind are in.
  function lockedWithJournalsIn(name, work) {
    StoredFiles.lock(name, function (release) {
      StoredFiles.takeInLeft(name, tableWithJournal, function () { work(release); });
    });
  }

  // A hidden page may never be shown again (a phone drops it without a word): the entries made
  // so far are saved now, under the tabs' lock, while the game stands still.
  let keepingNow = false;
  function keepScoresNow() {
    if (ended || leaving || !running) return;
    lockedWithJournalsIn(kScoresFile, function (release) {
      keepingNow = true;
      try {
        if (!ended && !leaving) Module._quintar_keep_scores();
      } finally {
        keepingNow = false;
        release();
      }
    });
  }

  function endRun(message) {
    ended = true;
    sound.finish();
    screenShown = false;
    stage.hidden = true;
    game.dataset.showing = 'terminal';
    moment.ended();
    status.textContent = message;
    again.hidden = false;
    offered = again;
    focus.refocus();
  }

  // The game's writes that the terminal has not yet taken in: it parses them a little later.
  let unparsedWrites = 0;
  let parsedWrites = 0;
  // Once its screen-reader mode is on, the terminal reads out itself what it takes in, up to 20
  // lines after a key typed into it or after it lost the focus (past them it says only that there
  // is too much): a question of the console that it read out is not said again by the page, one
  // it took in before the mode came on (the first) or past those lines (the summary's closing
  // prompt) is.
  const kLinesReadOut = 20;
  let readOutFrom = null;
  let linesReadOut = 0;
  terminal.onLineFeed(function () { ++linesReadOut; });
  terminal.onKey(function () { linesReadOut = 0; });
  function terminalReadsOut() {
    return !screenShown && readOutFrom !== null && parsedWrites > readOutFrom &&
           linesReadOut <= kLinesReadOut;
  }
  const page = {
    write(bytes) {
      ++unparsedWrites;
      terminal.write(bytes, function () {
        --unparsedWrites;
        ++parsedWrites;
      });
    },
    showScreen(shown) {
      screenShown = shown;
      stage.hidden = !shown;
      game.dataset.showing = shown ? 'screen' : 'terminal';
      layout.fit();
      moment.showScreen(shown);
      focus.refocus();
    },
    screenFailure() {
      return context ? '' : 'This browser cannot draw the screen';
    },
    tone(hertz, atMilliseconds) {
      sound.change(hertz, atMilliseconds);
    },
    // The file as stored, to `ready`: at once, or under the tabs' lock once the journals that
    // tabs gone left behind are in.
    loadStored(name, ready) {
      if (!StoredFiles.journalsLeft(name)) {
        ready(StoredFiles.load(name));
        return;
      }
      lockedWithJournalsIn(name, function (release) {
        ready(StoredFiles.load(name));
        release();
      });
    },
    journal(name, entries) {
      StoredFiles.journal(name, entries);
    },
    // The game's save waits for the tabs' lock, then finds the file as stored now (undefined
    // when the storage takes nothing now), the journals left behind taken in. A page that goes
    // away cannot wait: its save goes on at once, without the lock.
    beginSave(name, ready) {
      const start = function () {
        if (StoredFiles.takesFiles(name)) {
          ready(StoredFiles.load(name));
        } else {
          status.textContent = kNotKept;
          releaseLock();
          ready(undefined);
        }
      };
      if (leaving || keepingNow) {
        start();
        return;
      }
      const wait = {forKey: false, wakeUp: start};
      waiting = wait;
      lockedWithJournalsIn(name, function (release) {
        if (waiting !== wait) {
          release();  // the page went away meanwhile, and the save went on without the lock
          return;
        }
        waiting = null;
        heldLock = release;
        start();
      });
    },
    // The save's file (null: nothing to keep) into the storage, and the lock released.
    endSave(name, bytes) {
      const kept = bytes === null || StoredFiles.store(name, bytes);
      releaseLock();
      if (!kept) {
        status.textContent = kNotKept;
      } else if (status.textContent === kNotKept) {
        status.textContent = '';
      }
      return kept;
    },
    now() {
      return clock.now();
    },
    sleepUntil(deadline, wakeUp) {
      waiting = {wakeUp: wakeUp, forKey: false, deadline: deadline};
      setPauseTimer();
      presentIfChanged();
      moment.waiting(false);
    },
    waitForKey(wakeUp) {
      waiting = {wakeUp: wakeUp, forKey: true};
      presentIfChanged();
      moment.waiting(true);
      // The terminal's text is read out from the first question on, the greeting with it: its
      // screen-reader mode, on from the start, would lengthen the speed measurement's turns.
      if (!terminal.options.screenReaderMode) {
        terminal.options.screenReaderMode = true;
        readOutFrom = parsedWrites;
        linesReadOut = 0;
      }
    },
    giveWay(wakeUp) {
      waiting = {wakeUp: wakeUp, forKey: false};
      turns.port2.postMessage(null);
    },
    runEnded(exitCode) {
      const what = watching === null ? 'The game' : 'The replay of ' + watching;
      endRun(exitCode === 0 ? what + ' has ended.'
                            : what + ' has ended (exit code ' + exitCode + ').');
      const stored = StoredFiles.load(kScoresFile);
      if (exitCode === kShortRead && stored !== null && stored.length < kTableBytes) offerSetAside();
    },
  };

  // A record the player opened is watched: the bar says so while it plays. One the game cannot
  // read never starts a run: the game's reason, which names the record by the game's own file
  // `name`, is shown with the player's name for it.
  let watching = null;
  let lastErrorLine = '';
  page.watching = function (record) {
    watching = record;
    status.textContent = 'Replay of ' + record + ': ESC ends it.';
  };
  page.recordPlayed = function (name, exitCode) {
    if (ended) return;
    const prefix = 'quintar: ' + name + ': ';
    const reason = lastErrorLine.startsWith(prefix) ? lastErrorLine.slice(prefix.length)
                                                    : lastErrorLine.replace(/^quintar: /, '');
    endRun('The record ' + watching + ' cannot be played: ' + reason);
  };

  // A stored table too short to read stops every run at its start, and a player cannot delete
  // a browser's file: the page offers to put it aside, kept, and to start with the built-in one.
  const kShortRead = 100;
  const setAside = document.getElementById('set-aside');
  function offerSetAside() {
    // Started again as it is, the game would only stop at the same table.
    again.hidden = true;
    setAside.hidden = false;
    status.textContent += ' The stored high scores are damaged.';
    offered = setAside;
    focus.refocus();
  }
  setAside.addEventListener('click', function () {
    setAside.disabled = true;
    StoredFiles.lock(kScoresFile, function (release) {
      StoredFiles.setAside(kScoresFile);
      release();
      location.reload();
    });
  });

  window.Module = {
    quintarPage: page,
    onRuntimeInitialized() {
      running = true;
      sound.shape(Module._quintar_tone_gain(), Module._quintar_tone_ramp_seconds());
      const theme = {background: '#000000', foreground: '#aaaaaa'};
      const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
      for (let ansi = 0; ansi < 16; ++ansi) {
        const colour = Module._quintar_terminal_colour(ansi);
        const name = ansi < 8 ? names[ansi]
                              : 'bright' + names[ansi - 8][0].toUpperCase() + names[ansi - 8].slice(1);
        theme[name] = '#' + colour.toString(16).padStart(6, '0');
      }
      terminal.options.theme = theme;
      focus.refocus();
    },
    onAbort(what) {
      endRun('The game stopped: ' + what);
    },
    instantiateWasm(imports, instantiated) {
      if (fromFile) return {};
      // By its bytes, not streamed: any static server will do, whatever type it names.
      fetch('quintar.wasm')
          .then(function (response) {
            if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
            return response.arrayBuffer();
          })
          .then(function (bytes) {
            return Promise.all([WebAssembly.instantiate(bytes, imports), terminalReady]);
          })
          .then(function ([result]) { instantiated(result.instance, result.module); })
          .catch(function (error) { endRun('The game could not be loaded: ' + error.message); });
      return {};
    },
    print(text) { console.log(text); },
    // The module keeps this function from its start: the game's messages on its error stream.
    printErr(text) {
      lastErrorLine = text;
      console.warn(text);
    },
  };
})();
