// The browser build in a real, headless Chromium (scripts/web-test.sh
// starts the server and the browser and sets the environment):
//   KELVARA_DEBUG_PORT   the browser's DevTools port
//   KELVARA_PAGE_URL     the page, served on the loopback address
//   KELVARA_REFERENCE    the headless program's PNG of the first screen, 360 x 640
//   KELVARA_MEASURES     where the measurements go (JSON)
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { sleep } from './cdp.mjs';
import { challengeMines, clearingTaps } from './challenge_board.mjs';
import {
  block, boardArea, hardBoardFrameMs, hideAndWaitForSave, measures, menuDrawn, openPage, page, settingSurvivesReload,
  settle, shot, tolerance, usePage,
} from './game_page.mjs';
import { blockMeans, differingShare } from './png.mjs';

usePage(process.env.KELVARA_PAGE_URL);

test('the main menu draws as the headless program draws it, and the page fits the phone', async () => {
  await openPage();
  // Served without cross-origin isolation, the page runs the program without threads.
  assert.ok(page.console.some((line) => line.includes('web: build without threads')),
    `the page runs another program; console:\n${page.console.join('\n')}`);
  measures.firstFrameMs = await page.evaluate('window.kelvaraTimes.firstFrame');
  const mismatch = await menuDrawn();
  measures.completeMenuMs = await page.evaluate('performance.now()');
  assert.equal(mismatch, '', 'the menu differs from the headless frame');

  const layout = await page.evaluate(`(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { css: [r.width, r.height], pixels: [c.width, c.height],
             touchAction: getComputedStyle(c).touchAction,
             scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight] };
  })()`);
  assert.deepEqual(layout, { css: [360, 640], pixels: [360, 640], touchAction: 'none', scroll: [360, 640] });
});

test('audio waits for the first touch', async () => {
  await openPage();
  const state = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
  assert.equal(await page.evaluate(`${state} || String(Module.SDL2)`), 'suspended');
  await page.tap(180, 20);
  await page.waitFor(`${state} === 'running'`, 10, 'the audio context to run');
});

test('taps on the menu open an easy game, and a tap there opens the cell under the finger', async () => {
  await openPage('?play=easy');
  const easyBoard = blockMeans(await shot(), block, boardArea);
  await openPage();
  assert.equal(await menuDrawn(), '', 'the menu is not drawn');
  await page.tap(180, 368); // Endless
  await sleep(300);
  await settle();
  await page.tap(180, 251); // Easy, in the dialog that flipped in
  await sleep(300);
  await settle();
  const board = await shot();
  assert.ok(differingShare(blockMeans(board, block, boardArea), easyBoard, tolerance) <= 0.05,
    'the menu did not open the easy board');

  // The middle cell of the 9 x 9 board; the first tap never meets a mine.
  const cell = { x: 168, y: 283, width: 24, height: 24 };
  await page.tap(180, 295);
  await sleep(300);
  await settle();
  const opened = differingShare(blockMeans(await shot(), block, cell), blockMeans(board, block, cell), tolerance);
  assert.ok(opened >= 0.5, `the cell looks the same (${(opened * 100).toFixed(0)} % of its blocks changed)`);
});

test('a pinch zooms the board, and a pinch back restores it', async () => {
  await openPage('?play=easy');
  const before = blockMeans(await shot(), block, boardArea);
  await page.pinch(180, 295, 60, 260);
  await settle();
  const zoomed = differingShare(blockMeans(await shot(), block, boardArea), before, tolerance);
  assert.ok(zoomed > 0.3, `the board did not zoom (${(zoomed * 100).toFixed(1)} % of its blocks changed)`);
  await page.pinch(180, 295, 260, 40);
  await settle();
  const back = differingShare(blockMeans(await shot(), block, boardArea), before, tolerance);
  assert.ok(back < 0.05, `the board did not come back (${(back * 100).toFixed(1)} % of its blocks differ)`);
});

test('a setting changed by a tap survives a reload', settingSurvivesReload);

test('a won challenge level is kept across a reload: the next level opens', async () => {
  // "No.N" in the top bar names the level played; a locked level plays the
  // highest open one instead.
  const levelName = { x: 64, y: 12, width: 56, height: 32 };
  await openPage('?play=level&level=2');
  const locked = await shot();

  // Level 1: 8 x 8 with 7 mines, cleared tap by tap. The board's square
  // spans x 8 ... 352 and y 123 ... 467; the board's row 0 is drawn at the bottom.
  await openPage('?play=level&level=1');
  const size = 8;
  const pitch = 344 / size;
  const board = await shot();
  for (const [x, y] of clearingTaps(size, size, challengeMines(0, size, size, 7))) {
    await page.tap(8 + pitch * (x + 0.5), 123 + pitch * (size - 1 - y + 0.5));
    await sleep(250);
  }
  await settle();
  const dialog = { x: 40, y: 160, width: 280, height: 272 };
  assert.ok(differingShare(blockMeans(await shot(), block, dialog), blockMeans(board, block, dialog), tolerance) > 0.5,
    'no result dialog after clearing the board');
  await hideAndWaitForSave('the record');

  await openPage('?play=level&level=2');
  const opened = await shot();
  // Level 2 is a 10 x 10 board: the top bar's name and the board both differ.
  for (const [area, share] of [[levelName, 0.05], [boardArea, 0.3]]) {
    const changed = differingShare(blockMeans(opened, block, area), blockMeans(locked, block, area), tolerance);
    assert.ok(changed > share, `level 2 still plays level 1 after the reload (${(changed * 100).toFixed(0)} % changed)`);
  }
});

test('with the browser\'s storage blocked the page says so and the game plays on', async () => {
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `Object.defineProperty(window, 'indexedDB', {
      get() { throw new DOMException('storage is switched off', 'SecurityError'); } });`,
  });
  try {
    await openPage('?play=easy');
    assert.equal(await page.evaluate('window.kelvaraStorage'), 'blocked');
    assert.match(await page.evaluate(`document.getElementById('notice').textContent`),
      /does not let the game keep records/);
    const cell = { x: 168, y: 283, width: 24, height: 24 };
    const before = blockMeans(await shot(), block, cell);
    await page.tap(180, 295);
    await settle();
    assert.ok(differingShare(blockMeans(await shot(), block, cell), before, tolerance) >= 0.5, 'the game does not play');
  } finally {
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});

test('frame time of the largest endless board', async () => {
  measures.hardBoardMeanFrameMs = await hardBoardFrameMs();
});

test('the page starts offline from the copy its service worker keeps', async () => {
  await openPage();
  await page.waitFor('navigator.serviceWorker.controller !== null', 30, 'the service worker to take the page');
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', {
    offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
  });
  try {
    await page.reload();
    await page.waitFor('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame offline');
  } finally {
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
  }
});
