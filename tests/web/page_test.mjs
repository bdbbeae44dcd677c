// The browser build in a real, headless Chromium (scripts/web-test.sh
// starts the server and the browser and sets the environment):
//   KELVARA_DEBUG_PORT   the browser's DevTools port
//   KELVARA_PAGE_URL     the page, served on the loopback address
//   KELVARA_REFERENCE    the headless program's PNG of the first screen, 360 x 640
//   KELVARA_MEASURES     where the measurements go (JSON)
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { Page, sleep } from './cdp.mjs';
import { challengeMines, clearingTaps } from './challenge_board.mjs';
import { blockMeans, decodePng, differingShare } from './png.mjs';

const pageUrl = process.env.KELVARA_PAGE_URL;
const shotDir = new URL('../../build/web/screenshots', import.meta.url).pathname;
const measures = {};
let page;

// A phone in portrait, one CSS pixel per device pixel: the frame is the
// headless program's 360 x 640.
const phone = { width: 360, height: 640 };
// Blocks of 8 x 8 pixels whose mean colour may differ this much per channel:
// WebGL filters scaled images and the headless renderer does not.
const block = 8;
const tolerance = 12;

before(async () => {
  page = await Page.open(process.env.KELVARA_DEBUG_PORT);
  await page.emulatePhone(phone.width, phone.height);
});

after(() => {
  page?.close();
  if (process.env.KELVARA_MEASURES) writeFileSync(process.env.KELVARA_MEASURES, JSON.stringify(measures, null, 2));
});

// The page as the browser shows it; the last few are kept under
// build/web/screenshots/ to look at when a test fails.
let shots = 0;
async function shot() {
  const png = await page.screenshot();
  mkdirSync(shotDir, { recursive: true });
  writeFileSync(`${shotDir}/${String(shots++ % 20).padStart(2, '0')}.png`, png);
  return decodePng(png);
}


// Waits until two pictures 0.3 s apart differ in at most 2 % of the blocks
// (the running clock and the drifting clouds are less than that):
// animations are over.
async function settle(seconds = 30) {
  let last = blockMeans(await shot(), block);
  for (const end = Date.now() + seconds * 1000; ; last = blockMeans(await shot(), block)) {
    await sleep(300);
    const now = blockMeans(await shot(), block);
    if (differingShare(now, last, tolerance) <= 0.02) return;
    if (Date.now() > end) throw new Error(`the page did not come to rest in ${seconds} s`);
  }
}

// Opens the page and waits for its first frame; with a query (a game, a
// dialog) also until what it opens is on the screen and at rest.
async function openPage(query = '', load = () => page.navigate(pageUrl + query)) {
  await load();
  await page.waitFor('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame');
  if (!query) return;
  const over = (image) => differingShare(blockMeans(image, block, bunting), blockMeans(menuReference(), block, bunting), tolerance);
  for (const end = Date.now() + 30000; over(await shot()) < 0.3;) {
    if (Date.now() > end) throw new Error(`nothing opened over the first screen for ${query}`);
    await sleep(200);
  }
  await settle();
}

// The board area of the game screen: between the top bar and the tool bar.
const boardArea = { x: 0, y: 64, width: 360, height: 464 };

// The main menu against the headless program's frame of it: the bunting holds
// still and must match closely; the three buttons pulse, so they are compared
// in larger blocks with more tolerance (a screen without them differs in
// nearly every block). The clouds drift from random places and the title's
// letters swing: they are not compared.
const bunting = { x: 0, y: 0, width: 360, height: 48 };
const menuChecks = [
  { name: 'bunting', area: bunting, size: 8, tolerance: 12, limit: 0.02 },
  ...[272, 344, 416].map((y, i) => ({
    name: ['Challenge', 'Endless', 'Setting'][i], area: { x: 96, y, width: 168, height: 48 },
    size: 16, tolerance: 20, limit: 0.4,
  })),
];
let menuImage;
const menuReference = () => (menuImage ??= decodePng(readFileSync(process.env.KELVARA_REFERENCE)));

// The menu's parts that do not look as in the reference ("" when all do).
function menuMismatch(image) {
  return menuChecks.map((c) => {
    const share = differingShare(blockMeans(image, c.size, c.area), blockMeans(menuReference(), c.size, c.area), c.tolerance);
    return share > c.limit ? `${c.name} ${(share * 100).toFixed(0)} %` : '';
  }).filter(Boolean).join(', ');
}

// Waits until the menu is drawn as in the reference; what still differs.
async function menuDrawn(seconds = 30) {
  let mismatch = 'nothing compared';
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    mismatch = menuMismatch(await shot());
    if (!mismatch) break;
  }
  return mismatch;
}

test('the main menu draws as the headless program draws it, and the page fits the phone', async () => {
  await openPage();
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

test('a setting changed by a tap survives a reload', async () => {
  const soundSwitch = { x: 224, y: 316, width: 56, height: 32 };
  await openPage('?open=settings');
  const on = blockMeans(await shot(), block, soundSwitch);
  await page.tap(253, 331);
  await settle();
  const off = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(off, on, tolerance) > 0.3, 'the switch did not turn off');
  // The page is hidden, as when the player turns to another app: the game
  // saves its records and the page writes them to the browser's storage.
  const savedBefore = await page.evaluate('window.kelvaraTimes.lastSave || 0');
  await page.evaluate('Module._kelvara_page_visibility(1), true');
  await page.waitFor(`(window.kelvaraTimes.lastSave || 0) > ${savedBefore}`, 10,
    'the setting to be written to the browser\'s storage');
  await page.evaluate('Module._kelvara_page_visibility(0), true');

  await openPage('?open=settings', () => page.reload());
  const reloaded = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(reloaded, off, tolerance) <= 0.05, 'after the reload the switch is not as it was left');
});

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
  const savedBefore = await page.evaluate('window.kelvaraTimes.lastSave || 0');
  await page.evaluate('Module._kelvara_page_visibility(1), true');
  await page.waitFor(`(window.kelvaraTimes.lastSave || 0) > ${savedBefore}`, 10,
    'the record to be written to the browser\'s storage');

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
  await openPage('?play=hard');
  await page.tap(180, 295);
  await sleep(3000);
  measures.hardBoardMeanFrameMs = await page.evaluate('Module._kelvara_mean_frame_ms()');
  assert.ok(measures.hardBoardMeanFrameMs > 0);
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
