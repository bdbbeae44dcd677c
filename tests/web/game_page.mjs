// The game's page in the browser tab the tests drive: pictures of it, waits
// for it to come to rest, and the main menu against the headless program's
// frame of it (KELVARA_REFERENCE, 360 x 640).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { after, before } from 'node:test';

import { Page, sleep } from './cdp.mjs';
import { blockMeans, decodePng, differingShare } from './png.mjs';

const shotDir = new URL('../../build/web/screenshots', import.meta.url).pathname;
let pageUrl;
// The browser's tab the tests drive (set by usePage).
export let page;

// A phone in portrait, one CSS pixel per device pixel: the frame is the
// headless program's 360 x 640.
const phone = { width: 360, height: 640 };
// Blocks of 8 x 8 pixels whose mean colour may differ this much per channel:
// WebGL filters scaled images and the headless renderer does not.
export const block = 8;
export const tolerance = 12;

// Opens a tab on the phone before the file's tests and closes it after them;
// `url` is the page, served on the loopback address. What the tests put in
// `measures` is added to the file KELVARA_MEASURES names.
export const measures = {};
export function usePage(url) {
  pageUrl = url;
  before(async () => {
    page = await Page.open(process.env.KELVARA_DEBUG_PORT);
    await page.emulatePhone(phone.width, phone.height);
  });
  after(() => {
    page?.close();
    const file = process.env.KELVARA_MEASURES;
    if (file) {
      const kept = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
      writeFileSync(file, JSON.stringify({ ...kept, ...measures }, null, 2));
    }
  });
}

// The page as the browser shows it; the last few are kept under
// build/web/screenshots/ to look at when a test fails.
let shots = 0;
export async function shot() {
  const png = await page.screenshot();
  mkdirSync(shotDir, { recursive: true });
  writeFileSync(`${shotDir}/${String(shots++ % 20).padStart(2, '0')}.png`, png);
  return decodePng(png);
}

// Waits until two pictures 0.3 s apart differ in at most 2 % of the blocks
// (the running clock and the drifting clouds are less than that):
// animations are over.
export async function settle(seconds = 30) {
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
export async function openPage(query = '', load = () => page.navigate(pageUrl + query)) {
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
export const boardArea = { x: 0, y: 64, width: 360, height: 464 };

// The main menu against the headless program's frame of it: the bunting and
// the three buttons. Clouds drift over the bunting from random places and the
// buttons pulse, so some blocks may differ (a screen without them differs in
// nearly every block); the title's swinging letters are not compared.
const bunting = { x: 0, y: 0, width: 360, height: 48 };
const menuChecks = [
  { name: 'bunting', area: bunting, size: 8, tolerance: 12, limit: 0.25 },
  ...[272, 344, 416].map((y, i) => ({
    name: ['Challenge', 'Endless', 'Setting'][i], area: { x: 96, y, width: 168, height: 48 },
    size: 16, tolerance: 20, limit: 0.4,
  })),
];
let menuImage;
export const menuReference = () => (menuImage ??= decodePng(readFileSync(process.env.KELVARA_REFERENCE)));

// The menu's parts that do not look as in the reference ("" when all do).
function menuMismatch(image) {
  return menuChecks.map((c) => {
    const share = differingShare(blockMeans(image, c.size, c.area), blockMeans(menuReference(), c.size, c.area), c.tolerance);
    return share > c.limit ? `${c.name} ${(share * 100).toFixed(0)} %` : '';
  }).filter(Boolean).join(', ');
}

// Waits until the menu is drawn as in the reference; what still differs.
export async function menuDrawn(seconds = 30) {
  let mismatch = 'nothing compared';
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    mismatch = menuMismatch(await shot());
    if (!mismatch) break;
  }
  return mismatch;
}

// Hides the page, as when the player turns to another app: the game saves
// its records and the page writes them to the browser's storage.
export async function hideAndWaitForSave(what) {
  const savedBefore = await page.evaluate('window.kelvaraTimes.lastSave || 0');
  await page.evaluate('Module._kelvara_page_visibility(1), true');
  await page.waitFor(`(window.kelvaraTimes.lastSave || 0) > ${savedBefore}`, 10, `${what} to be written to the browser's storage`);
}

// The sound switch of the settings dialog, tapped off, is still off after a
// reload.
export async function settingSurvivesReload() {
  const soundSwitch = { x: 224, y: 316, width: 56, height: 32 };
  await openPage('?open=settings');
  const on = blockMeans(await shot(), block, soundSwitch);
  await page.tap(253, 331);
  await settle();
  const off = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(off, on, tolerance) > 0.3, 'the switch did not turn off');
  await hideAndWaitForSave('the setting');
  await page.evaluate('Module._kelvara_page_visibility(0), true');

  await openPage('?open=settings', () => page.reload());
  const reloaded = blockMeans(await shot(), block, soundSwitch);
  assert.ok(differingShare(reloaded, off, tolerance) <= 0.05, 'after the reload the switch is not as it was left');
}

// The mean time the game spends in one frame on the largest endless board
// (22 x 22) after its first tap, in milliseconds.
export async function hardBoardFrameMs() {
  await openPage('?play=hard');
  await page.tap(180, 295);
  await sleep(3000);
  const ms = await page.evaluate('Module._kelvara_mean_frame_ms()');
  assert.ok(ms > 0, 'no frame time measured');
  return ms;
}
