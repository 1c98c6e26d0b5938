// The world table beside the page: the table that ranks a game only once it has played it again
// from its record. The page looks for it only where one can be: the folder above its own when it
// is served as `play/` (as the table's server serves it), or the address the build was given
// (table_address.js); anywhere else it asks nothing of any server. Beside a table, every game takes its seed from the table at its start (on
// its own seed, as practice, when the table cannot be reached), the games that entered a name
// are offered to be sent once the run is over, and the table is shown with a replay of any of
// its entries. Without a table the page shows nothing of this and plays as ever.
'use strict';

(function () {
  const kSeenKey = 'quintar-table-seen';
  const kAnswerMilliseconds = 4000;
  const kRows = 50;

  const beside = /\/play\/(index\.html)?$/.test(location.pathname);
  const address = window.quintarTableAddress || (beside ? '../' : '');
  const base = address === '' ? '' : new URL(address, document.baseURI).href.replace(/\/?$/, '/');

  // 'unknown' until the first answer, then 'present', 'away' (seen before, not reached now) or
  // 'absent' (no table here: nothing of it shows).
  let state = 'unknown';
  const tokens = new Map();  // seed -> token, for the games of this run
  let named = [];            // {game, name} of the run that ended
  let practice = false;      // a game of this run was dealt no seed

  const show = document.createElement('button');
  show.type = 'button';
  show.id = 'world-table-button';
  show.textContent = 'World table';
  show.hidden = true;
  const send = document.createElement('button');
  send.type = 'button';
  send.id = 'send-to-table';
  send.textContent = 'Send to the world table';
  send.hidden = true;
  document.getElementById('full-screen').before(show, send);

  const panel = document.createElement('dialog');
  panel.id = 'world-table';
  panel.innerHTML =
      '<form method="dialog"><button id="world-table-close">Close</button></form>' +
      '<h2>World table</h2><ul id="world-table-answers"></ul>' +
      '<p id="world-table-note"></p>' +
      '<table id="world-table-ranked"><caption>Ranked</caption></table>' +
      '<table id="world-table-practice"><caption>Practice</caption></table>';
  document.body.append(panel);
  const answers = panel.querySelector('#world-table-answers');
  const note = panel.querySelector('#world-table-note');

  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }
  function remember(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch (e) {
      // Without storage the table is found anew at each opening.
    }
  }

  async function ask(path, options) {
    const controller = new AbortController();
    const timer = setTimeout(function () { controller.abort(); }, kAnswerMilliseconds);
    try {
      return await fetch(base + path, Object.assign({signal: controller.signal, cache: 'no-store'},
                                                    options || {}));
    } finally {
      clearTimeout(timer);
    }
  }

  async function readJson(response) {
    try {
      return await response.json();
    } catch (e) {
      return null;
    }
  }

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = text;
    row.append(td);
    return td;
  }

  function fill(table, rows) {
    for (const old of table.querySelectorAll('tr')) old.remove();
    const head = document.createElement('tr');
    for (const title of ['Rank', 'Name', 'Score', 'Level', 'Pieces', 'Rows', '']) {
      const th = document.createElement('th');
      th.textContent = title;
      head.append(th);
    }
    table.append(head);
    for (const entry of rows) {
      const row = document.createElement('tr');
      cell(row, entry.rank === null || entry.rank === undefined ? '' : String(entry.rank));
      cell(row, String(entry.name));
      cell(row, String(entry.score));
      cell(row, String(entry.level));
      cell(row, String(entry.pieces));
      cell(row, String(entry.rows));
      const watch = document.createElement('button');
      watch.type = 'button';
      watch.className = 'watch';
      watch.textContent = 'Watch';
      watch.addEventListener('click', function () { watchEntry(entry.id); });
      cell(row, '').append(watch);
      table.append(row);
    }
  }

  // The table's rows, or null when this is no table's page.
  async function loadTable() {
    let response;
    try {
      response = await ask('api/table?limit=' + kRows);
    } catch (e) {
      return undefined;  // not reached
    }
    const table = response.ok ? await readJson(response) : null;
    if (table === null || !Array.isArray(table.ranked)) return null;
    fill(panel.querySelector('#world-table-ranked'), table.ranked);
    fill(panel.querySelector('#world-table-practice'), table.practice || []);
    return table;
  }

  function setState(next) {
    state = next;
    show.hidden = state === 'absent';
    if (state === 'present') remember(kSeenKey, base);
    if (state === 'away') note.textContent = 'The world table cannot be reached: the games are practice.';
    if (state === 'present') note.textContent = '';
  }

  const found = (async function () {
    if (base === '') {
      setState('absent');
      return;
    }
    const table = await loadTable();
    if (table) {
      setState('present');
    } else if (table === undefined && (window.quintarTableAddress || stored(kSeenKey) === base)) {
      setState('away');
    } else {
      setState('absent');
    }
  })();

  async function dealSeed() {
    await found;
    if (state === 'absent') return null;
    try {
      const response = await ask('api/seed');
      const dealt = response.ok ? await readJson(response) : null;
      if (dealt !== null && Number.isInteger(dealt.seed) && dealt.seed >= 0 &&
          dealt.seed <= 0xffffffff && typeof dealt.token === 'string') {
        tokens.set(dealt.seed, dealt.token);
        if (state !== 'present') setState('present');
        return dealt.seed;
      }
    } catch (e) {
      // Not reached: this game is practice.
    }
    practice = true;
    if (state === 'present') setState('away');
    return null;
  }

  // The sections of a record, one a game, each from its format line.
  function games(text) {
    return text.split(/^(?=QUINTAR record )/m).filter(function (part) {
      return part.startsWith('QUINTAR record ');
    });
  }

  function describe(game, response, answer) {
    const lead = 'Game ' + game + ': ';
    if (response.status === 201 && answer && Array.isArray(answer.entries)) {
      return answer.entries.map(function (entry) {
        return lead + 'score ' + entry.score + ', ' +
            (entry.ranked ? 'rank ' + entry.rank + '.'
                          : 'listed as practice: it was not played on a seed the table dealt for it.');
      });
    }
    if (response.status === 429 || response.status === 503) {
      const after = response.headers.get('Retry-After');
      return [lead + 'the table is too busy now' + (after ? '; try again in ' + after + ' s.' : '.')];
    }
    const why = answer ? (answer.line ? 'line ' + answer.line + ': ' : '') +
                             (answer.reason || answer.error || '') : '';
    return [lead + 'refused (' + response.status + ')' + (why ? ': ' + why : '.')];
  }

  function say(lines) {
    for (const line of lines) {
      const item = document.createElement('li');
      item.textContent = line;
      answers.append(item);
    }
  }

  async function sendGames() {
    send.disabled = true;
    answers.replaceChildren();
    const record = games(Module.quintarRecords.last() || '');
    for (const {game, name} of named) {
      const text = record[game - 1];
      if (text === undefined) continue;
      let query = 'api/records?name=' + encodeURIComponent(name);
      const random = /^random (\d+) 1$/m.exec(text);
      if (random && tokens.has(Number(random[1]))) {
        query += '&token=' + encodeURIComponent(tokens.get(Number(random[1])));
      }
      try {
        const response = await ask(query, {method: 'POST', body: text,
                                           headers: {'Content-Type': 'text/plain'}});
        say(describe(game, response, await readJson(response)));
      } catch (e) {
        say(['Game ' + game + ': the world table was not reached; try again.']);
        send.disabled = false;
        openPanel();
        return;
      }
    }
    send.hidden = true;
    await loadTable();
    openPanel();
  }

  function openPanel() {
    if (!panel.open) panel.showModal();
  }

  async function watchEntry(id) {
    try {
      const response = await ask('api/records/' + encodeURIComponent(id));
      if (!response.ok) throw new Error(String(response.status));
      Module.quintarRecords.watchText(await response.text(), 'a game of the world table');
    } catch (e) {
      note.textContent = 'The record could not be fetched from the world table.';
    }
  }

  show.addEventListener('click', async function () {
    if (state !== 'absent') await loadTable();
    openPanel();
  });
  send.addEventListener('click', sendGames);

  Module.quintarTable = {
    seed: dealSeed,
    named(game, name) {
      named.push({game: game, name: name});
      if (state === 'absent') return;
      send.hidden = false;
      if (practice) note.textContent = 'The world table was not reached for every game: those are practice.';
    },
  };
})();
