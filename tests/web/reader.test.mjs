// The page for a screen reader: the terminal's text is in the accessibility tree, the canvas has
// a name, and a live region says the questions and the score as they come.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLevelPrompt, servedBrowser, waitFor} from './browser.mjs';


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
  await waitForAnnouncement(game, kLevelPrompt);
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
