// What the game reads at this moment, told from what the page sees: whether the game waits for a
// key or plays on, which part shows, and the question the terminal or the screen puts. The touch
// controls offer exactly those keys and the screen reader hears the question and the score.
'use strict';

window.QuintarPage = window.QuintarPage || {};

(function () {
  // The questions of the screen, in yellow at its top left, and the name entry's, in green.
  const kQuestions = ['ANOTHER (Y/N)', 'LEVEL (1-9)', 'SHOW NEXT (Y/N)', 'SOUND (Y/N)'];
  const kQuestionPlace = {x: 0, y: 10, colour: 14};
  const kNameQuestion = {text: 'Your name?', x: 230, y: 70, colour: 2};
  // The score of a game stands left of the well in light grey.
  const kScorePlace = {x: 30, y: 380, colour: 7};
  // Reading the score costs a look at every glyph: a busy game is read a few times a second.
  const kScoreInterval = 250;

  // The keys a question takes, from its own words.
  function keysOfQuestion(text) {
    if (text.includes('(1-9)')) return 'digits';
    if (text.includes('(Y/N)')) return 'yes-no';
    if (text.includes('PRESS ENTER')) return 'enter';
    return 'none';
  }

  function withString(text, use) {
    const size = text.length * 4 + 1;
    const buffer = Module._malloc(size);
    Module.stringToUTF8(text, buffer, size);
    try {
      return use(buffer);
    } finally {
      Module._free(buffer);
    }
  }

  function screenShows(place, text) {
    return withString(text, (buffer) =>
      Module._quintar_screen_shows_text(place.x, place.y, place.colour, buffer) === 1);
  }

  function screenScore() {
    return withString('-0123456789', (alphabet) => {
      const out = Module._malloc(16);
      try {
        const length = Module._quintar_screen_text_at(kScorePlace.x, kScorePlace.y,
                                                     kScorePlace.colour, alphabet, out, 16);
        return length > 0 ? Module.UTF8ToString(out) : null;
      } finally {
        Module._free(out);
      }
    });
  }

  // The console's question: it ends at the cursor, open, or on the line above when the game
  // ended the line (the closing "PRESS ENTER").
  function terminalLine(terminal) {
    const buffer = terminal.buffer.active;
    const text = (row) => buffer.getLine(row)?.translateToString(true).trim() ?? '';
    const row = buffer.baseY + buffer.cursorY;
    return text(row) !== '' ? text(row) : text(row - 1);
  }

  // `onChange(moment)` hears every new moment: {keys: 'none' | 'play' | 'digits' | 'yes-no' |
  // 'name' | 'enter', question: text or ''}; `onScore(text)` every new score on the screen;
  // `writesPending()`: true while the terminal has not yet taken in all that was written.
  QuintarPage.watchMoment = function ({terminal, onChange, onScore, writesPending}) {
    let screenShown = false;
    let forKey = false;
    let ended = false;
    let current = {keys: 'none', question: ''};
    let score = null;
    let scoreChanges = -1;
    let scoreReadAt = -Infinity;

    function readScore(now) {
      if (!screenShown || !Module._quintar_screen_text_at) return;
      const changes = Module._quintar_screen_changes();
      if (changes === scoreChanges) return;
      if (now !== undefined && now - scoreReadAt < kScoreInterval) return;
      scoreChanges = changes;
      scoreReadAt = now ?? performance.now();
      const shown = screenScore();
      if (shown !== null && shown !== score) {
        score = shown;
        onScore(shown);
      }
    }

    function screenQuestion() {
      const question = kQuestions.find((text) => screenShows(kQuestionPlace, text));
      if (question !== undefined) return question;
      return screenShows(kNameQuestion, kNameQuestion.text) ? kNameQuestion.text : null;
    }

    function find() {
      if (ended || !Module._quintar_screen_shows_text) return {keys: 'none', question: ''};
      if (screenShown) {
        if (!forKey) return {keys: 'play', question: ''};
        const question = screenQuestion();
        if (question === kNameQuestion.text) return {keys: 'name', question};
        if (question !== null) return {keys: keysOfQuestion(question), question};
        return {keys: 'play', question: ''};
      }
      if (!forKey) return {keys: 'none', question: ''};
      // Until the terminal has taken in what the game wrote, its cursor stands on an older
      // line: the question is read once it has (onWriteParsed).
      if (writesPending()) return current;
      const line = terminalLine(terminal);
      const keys = keysOfQuestion(line);
      return {keys, question: keys === 'none' ? '' : line};
    }

    function update() {
      const found = find();
      if (found.keys === current.keys && found.question === current.question) return;
      current = found;
      // A game's last score is heard before the question that follows it.
      if (found.question !== '') readScore();
      onChange(found);
    }

    // The console's question is known once the terminal has taken in what was written.
    terminal.onWriteParsed(function () {
      if (forKey && !screenShown) update();
    });

    return {
      // The game opens or closes its screen only while it runs: it waits for no key then, and
      // the question it last waited at is gone.
      showScreen(shown) {
        screenShown = shown;
        forKey = false;
        update();
      },
      // The game waits for a key (true) or pauses in play (false).
      waiting(forAKey) {
        if (forAKey !== forKey) {
          forKey = forAKey;
          update();
        } else if (forKey) {
          // Another key read: the question may have changed in the meantime.
          update();
        }
        if (!forKey) readScore(performance.now());
      },
      ended() {
        ended = true;
        update();
      },
      get current() {
        return current;
      },
    };
  };
})();
