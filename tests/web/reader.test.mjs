// The page for a screen reader: the terminal's text is in the accessibility tree, the canvas has
// a name, and a live region says the questions and the score as they come, each question once
// with what the terminal reads out itself.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser, sleep, waitFor} from './browser.mjs';


const served = servedBrowser();

// The accessibility tree's nodes, flat, as a screen reader is given them.
async function accessibleNodes(game) {
  const nodes = [];
  const walk = (node) => {
    nodes.push(node);
    for (const child of node.children ?? []) walk(child);
  };
  walk(await game.page.accessibility.snapshot({interestingOnly: false}));
  return nodes;
}

const announced = (game) => game.page.$eval('#announcer', (region) => region.textContent);
// How often `text` is said in all: by the terminal's own live region (what it took in since its
// screen-reader mode came on or since the last key, up to its limit) and by the page's.
const timesSaid = (game, text) => game.page.evaluate((wanted) =>
  [...document.querySelectorAll('#terminal .live-region, #announcer')]
      .reduce((times, region) => times + region.textContent.split(wanted).length - 1, 0), text);

async function waitUntilSaid(game, text) {
  await waitFor(`"${text}" said`, async () => ((await timesSaid(game, text)) > 0 ? true : undefined));
  // The terminal reads out at most a second after it took the text in.
  await sleep(1200);
  assert.equal(await timesSaid(game, text), 1, `"${text}" said once`);
}

async function waitForAnnouncement(game, wanted) {
  return waitFor(`"${wanted}" announced`, async () => {
    const text = await announced(game);
    return text === wanted ? text : undefined;
  });
}

test('the terminal\'s text is read out and the level prompt announced', async () => {
  const game = await served.open({stored: null});
  await game.waitForText(kLevelPrompt);
  // The terminal gives its rows to the tree at most once a second.
  await waitFor('the greeting and the prompt in the accessibility tree', async () => {
    const names = (await accessibleNodes(game)).map((node) => node.name ?? '');
    const has = (text) => names.some((name) => name.includes(text));
    return has('Hello!') && has('Loading, loading, loading ... DONE') ? true : undefined;
  });
  const region = await game.page.$eval('#announcer', (element) => ({
    live: element.getAttribute('aria-live'), atomic: element.getAttribute('aria-atomic'),
  }));
  assert.deepEqual(region, {live: 'polite', atomic: 'true'});
  await waitUntilSaid(game, kLevelPrompt);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('the screen has a name; its score and its questions are announced', async () => {
  const game = await served.open({stored: null});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('1');
  await game.waitForFallingPiece();
  const screens = (await accessibleNodes(game)).filter((node) => node.role === 'image');
  assert.equal(screens.length, 1);
  assert.match(screens[0].name, /game screen/);

  // The first piece lands: its score is said.
  await game.pressOnScreen(['Space']);
  const landed = await game.waitForScreen('the first piece landed and scored',
                                          (s) => s.cells >= 10 && s.score !== null);
  await waitForAnnouncement(game, `Score ${landed.score}`);

  // The game's end: its last score, then the question.
  await game.pressOnScreen(['Escape']);
  const end = await game.waitForPrompt('ANOTHER (Y/N)');
  await waitForAnnouncement(game, `Score ${end.score}. ANOTHER (Y/N)`);
  await game.pressOnScreen(['y']);
  await game.waitForPrompt('LEVEL (1-9)');
  await waitForAnnouncement(game, 'LEVEL (1-9)');
  await game.pressOnScreen(['3']);
  await waitForAnnouncement(game, 'SHOW NEXT (Y/N)');
  assert.deepEqual(game.errors, []);
  await game.close();
});

// From now on, in the page: every text the live region is given and every set of touch keys
// offered, in order; heard(game) gives them.
function listenFromNow(game) {
  return game.page.evaluate(() => {
    window.quintarHeard = {said: [], keys: []};
    const region = document.getElementById('announcer');
    const main = document.getElementById('game');
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) window.quintarHeard.said.push(node.textContent);
      }
    }).observe(region, {childList: true});
    // Each change keeps the value it replaced; the last one is the attribute itself.
    new MutationObserver((records) => {
      for (const record of records) window.quintarHeard.keys.push(record.oldValue);
    }).observe(main, {attributeFilter: ['data-keys'], attributeOldValue: true});
  });
}
const heard = (game) => game.page.evaluate(() => ({
  said: window.quintarHeard.said,
  keys: [...window.quintarHeard.keys.slice(1), document.getElementById('game').dataset.keys],
}));

test('leaving, only the closing prompt is offered and said, once, never a question gone by',
     async () => {
  const game = await served.open({stored: null});
  await game.waitForText(kLevelPrompt);
  await game.typeInTerminal('9');
  await game.waitForFallingPiece();
  await game.pressOnScreen(['Escape']);
  const end = await game.waitForPrompt('ANOTHER (Y/N)');
  await waitForAnnouncement(game, (end.score === null ? '' : `Score ${end.score}. `) + 'ANOTHER (Y/N)');
  await listenFromNow(game);
  await game.pressOnScreen(['n']);
  await game.waitForText('  PRESS ENTER \n');
  await waitUntilSaid(game, 'PRESS ENTER');
  const since = await heard(game);
  assert.deepEqual(since.said.filter((text) => text !== 'PRESS ENTER'), [], 'no question gone by');
  assert.deepEqual(since.keys, ['none', 'enter']);
  assert.deepEqual(game.errors, []);
  await game.close();
});
