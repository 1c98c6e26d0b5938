// The page at rest: its start and the speed measurement hand the thread back between their steps
// and runs (the greeting shows first, no long task), it asks the browser for an animation frame
// only when the screen changed, its speaker rests in a silence, and behind another tab the
// game's clock stands still and goes on where it was.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  expectations, kLevelPrompt, median, servedBrowser, sleep, waitFor,
} from './browser.mjs';

// The milliseconds of one unit of the game's pauses, as the game defines it.
const kUnit = Number(expectations(['unit']));

const served = servedBrowser();

// Before the page's scripts: the animation frames asked for, the browser's long tasks, the
// terminal's rows as they change on the screen, the page's visibility changes, the moments the
// speed measurement gave the browser its turn, each at the end of a run, and the steps of the
// page's start: its script run, the terminal opened, the game started. Each step says whether
// the turn of the step before was over when it began: a microtask queued as a step ends runs
// only once its turn has.
function watchPage() {
  window.quintarWatch = {frames: 0, longTasks: [], rows: [], visibility: [], runEnds: [], steps: []};
  const watch = window.quintarWatch;
  let turnOver = true;
  const step = (name, ends) => {
    watch.steps.push({name, at: performance.now(), afterTurn: turnOver});
    if (!ends) return;
    turnOver = false;
    queueMicrotask(() => {
      turnOver = true;
    });
  };
  // The game's module as the page defines it, also watched by the tests' own record of draws.
  const recordedModule = Object.getOwnPropertyDescriptor(window, 'Module');
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: recordedModule.get,
    set(value) {
      recordedModule.set(value);
      const page = value.quintarPage;
      if (page === undefined || page.watched) return;
      page.watched = true;
      step('the page\'s script run', true);
      const giveWay = page.giveWay;
      page.giveWay = (wakeUp) => {
        watch.runEnds.push(performance.now());
        giveWay(wakeUp);
      };
      const initialized = value.onRuntimeInitialized;
      value.onRuntimeInitialized = function () {
        step('the game starting', false);
        return initialized.call(this);
      };
    },
  });
  // The terminal class as the terminal library defines it, also recorded by the tests' own watch.
  const recorded = Object.getOwnPropertyDescriptor(window, 'Terminal');
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get: recorded.get,
    set(value) {
      recorded.set(value);
      const open = value.prototype.open;
      value.prototype.open = function (...args) {
        step('the terminal opening', false);
        open.apply(this, args);
        step('the terminal open', true);
      };
    },
  });
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => {
    ++watch.frames;
    return requestFrame(callback);
  };
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) watch.longTasks.push([task.startTime, task.duration]);
  }).observe({type: 'longtask', buffered: true});
  new MutationObserver(() => {
    const rows = document.querySelector('.xterm-rows');
    if (rows) watch.rows.push([performance.now(), rows.textContent]);
  }).observe(document, {subtree: true, childList: true, characterData: true});
  document.addEventListener('visibilitychange', () => {
    watch.visibility.push([document.visibilityState, performance.now()]);
  });
}

const watched = (game) => game.page.evaluate(() => window.quintarWatch);

// Before the page's scripts: the audio context's states as they change, and every change
// scheduled on an audio parameter with the audio clock's time when it was made.
function watchSpeaker() {
  window.quintarAudio = {context: null, states: [], changes: []};
  const audio = window.quintarAudio;
  const Context = window.AudioContext;
  window.AudioContext = function (...args) {
    const context = new Context(...args);
    audio.context = context;
    audio.states.push(context.state);
    context.addEventListener('statechange', () => audio.states.push(context.state));
    return context;
  };
  for (const method of ['setValueAtTime', 'linearRampToValueAtTime']) {
    const original = AudioParam.prototype[method];
    AudioParam.prototype[method] = function (value, time) {
      audio.changes.push({method, value, time, madeAt: audio.context.currentTime});
      return original.call(this, value, time);
    };
  }
}

const speaker = (game) => game.page.evaluate(() => ({
  states: window.quintarAudio.states,
  changes: window.quintarAudio.changes,
  state: window.quintarAudio.context?.state,
}));

// The audio context's state becomes `state`, after the `seen` states so far.
function waitForSpeaker(game, state, seen = 0) {
  return waitFor(`the audio context ${state}`, async () => {
    const now = await speaker(game);
    return now.states.slice(seen).includes(state) ? now : undefined;
  });
}

// The terminal's rows on the screen show `text`.
function waitForRows(game, text) {
  return waitFor(`"${text}" on the terminal's screen`, async () => {
    const rows = (await watched(game)).rows;
    return rows.length > 0 && rows.at(-1)[1].includes(text) ? true : undefined;
  });
}

// A game at level 1 whose first piece falls, on a page watched by `beforeLoad`.
async function playAtLevel1(beforeLoad) {
  const game = await served.open({beforeLoad});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  return game;
}

// From ANOTHER (Y/N): no, then Enter at the closing prompt, until the page says the run is over.
async function endTheRun(game) {
  await game.pressOnScreen(['n']);
  await game.waitForText('  PRESS ENTER \n');
  await game.pressOnTerminal(['Enter']);
  await game.page.waitForSelector('#again:not([hidden])');
}

// The frames the page asks for over a second in which nothing of the game moves.
async function framesAtRest(game) {
  const before = (await watched(game)).frames;
  await sleep(1000);
  return (await watched(game)).frames - before;
}

test('from opening to the level prompt every step of the start has a turn of its own, in short tasks',
     async () => {
  const game = await served.open({beforeLoad: watchPage});
  await game.waitForText(kLevelPrompt);
  await waitForRows(game, kLevelPrompt);
  const watch = await watched(game);
  const writes = await game.page.evaluate(() => window.quintarTest.writes);
  const shown = (text) => watch.rows.find(([, rows]) => rows.includes(text))?.[0];
  const loadingAlone = watch.rows.some(([, rows]) => rows.includes('Loading, loading, loading ...') &&
                                                    !rows.includes('DONE'));
  assert.ok(loadingAlone, 'the loading line is on the screen before its DONE');
  assert.ok(shown('Hello!') < writes.at(-1), 'the greeting shows before the prompt is written');
  // The terminal opens in a turn after the page's script, and the game starts in a turn after
  // the terminal's; the browser has its turn after every run of the measurement.
  const steps = Object.fromEntries(watch.steps.map((step) => [step.name, step]));
  assert.deepEqual(watch.steps.map((step) => step.name),
                   ['the page\'s script run', 'the terminal opening', 'the terminal open',
                    'the game starting']);
  assert.ok(steps['the terminal opening'].afterTurn, 'the terminal opens in a turn of its own');
  assert.ok(steps['the game starting'].afterTurn, 'the game starts in a turn of its own');
  assert.ok(watch.runEnds.length >= 2, 'the browser had its turn between the runs');
  // So from the opening of the page to its prompt no task holds two of the steps nor two runs:
  // on a quiet machine no task lasts 50 ms (make bench-web gives the longest); one that does on
  // a busy machine holds at most one of each.
  console.log(`${watch.runEnds.length} runs; tasks of 50 ms or more: ${JSON.stringify(watch.longTasks)}`);
  const within = (moments, start, length) => moments.filter((at) => at > start && at < start + length);
  const stepEnds = watch.steps.filter((step) => step.name !== 'the terminal opening').map((step) => step.at);
  for (const [start, length] of watch.longTasks) {
    const held = within(stepEnds, start, length).length;
    assert.ok(held <= 1, `a task of ${length} ms at ${start} held ${held} steps of the start`);
    const ends = within(watch.runEnds, start, length).length;
    assert.ok(ends <= 1, `a task of ${length} ms at ${start} held ${ends} runs`);
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('frames are asked for only when the screen changed: none at the prompts and after the end',
     async () => {
  const game = await served.open({beforeLoad: watchPage});
  await game.waitForText(kLevelPrompt);
  await waitForRows(game, kLevelPrompt);
  assert.equal(await framesAtRest(game), 0, 'at the level prompt');

  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  const drawn = (await game.draws()).length;
  const before = (await watched(game)).frames;
  await sleep(3000);
  const frames = (await watched(game)).frames - before;
  const changes = (await game.draws()).length - drawn;
  assert.ok(frames >= 1 && frames <= changes, `${frames} frames for ${changes} changes in play`);

  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  assert.equal(await framesAtRest(game), 0, 'at ANOTHER (Y/N)');
  await endTheRun(game);
  assert.equal(await framesAtRest(game), 0, 'after the end');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('behind another tab the piece stands still, and its fall step goes on where it was',
     async () => {
  const game = await playAtLevel1(watchPage);
  const drawn = (await game.draws()).length;
  const changes = async () => (await game.draws()).slice(drawn);
  // Two fall steps seen, then a third of a step into the next one.
  const seen = await waitFor('two fall steps', async () => {
    const now = await changes();
    return now.length >= 2 ? now : undefined;
  });
  const step = seen[1] - seen[0];
  await sleep(250);

  const other = await served.chromium.browser.newPage();
  await other.bringToFront();
  await waitFor('the page hidden', async () =>
      ((await watched(game)).visibility.at(-1)?.[0] === 'hidden' ? true : undefined));
  const steps = await game.page.evaluate(() => Module._quintar_screen_changes());
  await sleep(2 * step);
  assert.equal(await game.page.evaluate(() => Module._quintar_screen_changes()), steps,
               'no piece moves while the page is hidden');

  await game.page.bringToFront();
  const [[, hidden], [, shown]] = (await watched(game)).visibility.slice(-2);
  const after = await waitFor('the next fall step', async () => {
    const now = await changes();
    return now.at(-1) > shown ? now : undefined;
  });
  const before = after.filter((t) => t < hidden).at(-1);
  const next = after.find((t) => t > shown);
  const resumed = (hidden - before) + (next - shown);
  console.log(`fall step ${step.toFixed(1)} ms; hidden after ${(hidden - before).toFixed(1)} ms,` +
              ` shown for ${(shown - hidden).toFixed(0)} ms, the rest ${(next - shown).toFixed(1)} ms`);
  assert.ok(Math.abs(resumed - step) <= 30, `the step went on for ${resumed} ms of ${step} ms`);
  await other.close();
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('the speaker rests in a silence, wakes for the next tone, and is closed after the end',
     async () => {
  const game = await playAtLevel1(watchSpeaker);
  // A level 1 piece takes seconds to land: the first tone waits that long, and the context rests.
  let resting = await waitForSpeaker(game, 'suspended', 1);

  // Dropped, a piece lands with its thump: the context wakes, and the thump is scheduled for no
  // earlier than the audio clock stood, for as long as the game sounds it. Three pieces, each
  // dropped once the context rests again: a busy machine that puts the page aside at the end of
  // a thump (a short pause, spun whole) lengthens one, never shortens it.
  const lengths = [];
  for (let drop = 0; drop < 3; ++drop) {
    await game.pressOnScreen([' ']);
    const woken = await waitForSpeaker(game, 'running', resting.states.length);
    const [start, fadeOut] = await waitFor('the landing thump scheduled', async () => {
      // The thump may be scheduled by the time the context is seen running.
      const changes = (await speaker(game)).changes.slice(resting.changes.length);
      const begins = changes.findIndex((c) => c.value === 200);
      const ends = changes.findIndex((c, i) => i > begins && c.method === 'linearRampToValueAtTime' &&
                                              c.value === 0);
      return begins >= 0 && ends >= 0 ? [changes[begins], changes[ends]] : undefined;
    });
    assert.ok(start.time >= start.madeAt,
              `the thump at ${start.time} s, the clock at ${start.madeAt} s`);
    lengths.push(1000 * (fadeOut.time - 0.001 - start.time));
    resting = await waitForSpeaker(game, 'suspended', woken.states.length);
  }
  console.log(`thumps after waking: ${lengths.map((l) => l.toFixed(2)).join(' ')} ms`);
  assert.ok(Math.abs(median(lengths) - 3 * kUnit) <= 1, `the thumps after waking: ${lengths} ms`);
  for (const length of lengths) assert.ok(length >= 3 * kUnit - 1, `a thump of ${length} ms`);

  // After the closing jingle the context rests at ANOTHER (Y/N), and nothing wakes it there.
  await game.pressOnScreen(['Escape']);
  await game.waitForPrompt('ANOTHER (Y/N)');
  const jingle = await speaker(game);
  const atAnother = await waitForSpeaker(game, 'suspended', jingle.states.lastIndexOf('running'));
  await sleep(1000);
  assert.deepEqual((await speaker(game)).states, atAnother.states, 'the context stays at rest');

  await endTheRun(game);
  await waitForSpeaker(game, 'closed', atAnother.states.length);
  assert.deepEqual(game.errors, []);
  await game.close();
});
