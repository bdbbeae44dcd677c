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

async function openPage(query = '') {
  await page.navigate(pageUrl + query);
  await page.waitFor('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame');
}

// The board area of the game screen: between the top bar and the tool bar.
const boardArea = { x: 0, y: 64, width: 360, height: 464 };

test('the first screen draws as the headless program draws it, and the page fits the phone', async () => {
  const reference = blockMeans(decodePng(readFileSync(process.env.KELVARA_REFERENCE)), block);
  await openPage();
  measures.firstFrameMs = await page.evaluate('window.kelvaraTimes.firstFrame');
  // Complete: the first screen as the reference shows it (the atlases load
  // over the first frames).
  let share = 1;
  for (const end = Date.now() + 30000; Date.now() < end; await sleep(100)) {
    share = differingShare(blockMeans(await shot(), block), reference, tolerance);
    if (share <= 0.02) break;
  }
  measures.completeFirstScreenMs = await page.evaluate('performance.now()');
  assert.ok(share <= 0.02, `${(share * 100).toFixed(1)} % of the blocks differ from the headless frame`);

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

test('a tap on the board opens the cell under the finger', async () => {
  await openPage('?play=easy');
  await sleep(1500);
  // The middle cell of the 9 x 9 board; the first tap never meets a mine.
  const cell = { x: 168, y: 283, width: 24, height: 24 };
  const before = blockMeans(await shot(), block, cell);
  await page.tap(180, 295);
  await sleep(800);
  const opened = differingShare(blockMeans(await shot(), block, cell), before, tolerance);
  assert.ok(opened >= 0.5, `the cell looks the same (${(opened * 100).toFixed(0)} % of its blocks changed)`);
});

test('a pinch zooms the board, and a pinch back restores it', async () => {
  await openPage('?play=easy');
  await sleep(1500);
  const before = blockMeans(await shot(), block, boardArea);
  await page.pinch(180, 295, 60, 260);
  await sleep(800);
  const zoomed = differingShare(blockMeans(await shot(), block, boardArea), before, tolerance);
  assert.ok(zoomed > 0.3, `the board did not zoom (${(zoomed * 100).toFixed(1)} % of its blocks changed)`);
  await page.pinch(180, 295, 260, 40);
  await sleep(800);
  const back = differingShare(blockMeans(await shot(), block, boardArea), before, tolerance);
  assert.ok(back < 0.05, `the board did not come back (${(back * 100).toFixed(1)} % of its blocks differ)`);
});

test('a setting changed by a tap survives a reload', async () => {
  const soundSwitch = { x: 224, y: 316, width: 56, height: 32 };
  await openPage('?open=settings');
  await sleep(2500); // the dialog flips in
  const on = blockMeans(await shot(), block, soundSwitch);
  await page.tap(253, 331);
  await sleep(1000);
  const off = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(off, on, tolerance) > 0.3, 'the switch did not turn off');
  // The page is hidden, as when the player turns to another app: the game
  // saves its records and the page writes them to the browser's storage.
  const savedBefore = await page.evaluate('window.kelvaraTimes.lastSave || 0');
  await page.evaluate('Module._kelvara_page_visibility(1), true');
  await page.waitFor(`(window.kelvaraTimes.lastSave || 0) > ${savedBefore}`, 10,
    'the setting to be written to the browser\'s storage');
  await page.evaluate('Module._kelvara_page_visibility(0), true');

  await page.reload();
  await page.waitFor('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame after the reload');
  await sleep(2500);
  const reloaded = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(reloaded, off, tolerance) <= 0.05, 'after the reload the switch is not as it was left');
});

test('a won challenge level is kept across a reload: the next level opens', async () => {
  // "No.N" in the top bar names the level played; a locked level plays the
  // highest open one instead.
  const levelName = { x: 64, y: 12, width: 56, height: 32 };
  await openPage('?play=level&level=2');
  await sleep(2500);
  const locked = await shot();

  // Level 1: 8 x 8 with 7 mines, cleared tap by tap. The board's square
  // spans x 8 ... 352 and y 123 ... 467; the board's row 0 is drawn at the bottom.
  await openPage('?play=level&level=1');
  await sleep(2500);
  const size = 8;
  const pitch = 344 / size;
  const board = await shot();
  for (const [x, y] of clearingTaps(size, size, challengeMines(0, size, size, 7))) {
    await page.tap(8 + pitch * (x + 0.5), 123 + pitch * (size - 1 - y + 0.5));
    await sleep(250);
  }
  await sleep(1500);
  const dialog = { x: 40, y: 160, width: 280, height: 272 };
  assert.ok(differingShare(blockMeans(await shot(), block, dialog), blockMeans(board, block, dialog), tolerance) > 0.5,
    'no result dialog after clearing the board');
  const savedBefore = await page.evaluate('window.kelvaraTimes.lastSave || 0');
  await page.evaluate('Module._kelvara_page_visibility(1), true');
  await page.waitFor(`(window.kelvaraTimes.lastSave || 0) > ${savedBefore}`, 10,
    'the record to be written to the browser\'s storage');

  await openPage('?play=level&level=2');
  await sleep(2500);
  const opened = await shot();
  // Level 2 is a 10 x 10 board: the top bar's name and the board both differ.
  for (const [area, share] of [[levelName, 0.05], [boardArea, 0.3]]) {
    const changed = differingShare(blockMeans(opened, block, area), blockMeans(locked, block, area), tolerance);
    assert.ok(changed > share, `level 2 still plays level 1 after the reload (${(changed * 100).toFixed(0)} % changed)`);
  }
});

test('frame time of the largest endless board', async () => {
  await openPage('?play=hard');
  await sleep(2000);
  await page.tap(180, 295);
  await sleep(3000);
  measures.hardBoardMeanFrameMs = await page.evaluate('Module._kelvara_mean_frame_ms()');
  assert.ok(measures.hardBoardMeanFrameMs > 0);
});
