// The phone turned mid-game, on the page in headless Chromium (see
// page_test.mjs for the environment): in landscape the canvas is a portrait
// box and the game stands in it as a game started in landscape does; turned
// back, it stands as before, with the cells it had opened and marked.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { sleep } from './cdp.mjs';
import { challengeMines } from './challenge_board.mjs';
import { block, openPage, page, settle, shot, tolerance, usePage } from './game_page.mjs';
import { blockMeans, differingShare } from './png.mjs';

usePage(process.env.KELVARA_PAGE_URL);

const portrait = { width: 390, height: 844 };
const landscape = { width: 844, height: 390 };
// The running clock and a cell or two may differ; a layout cut off or
// shifted differs in most blocks.
const sameLayout = 0.08;

async function turn(to) {
  await page.emulatePhone(to.width, to.height);
  await sleep(300);
  await settle();
}

// Where the canvas stands on the page, in CSS pixels, and its drawable size.
function canvas() {
  return page.evaluate(`(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), width: Math.round(r.width),
             height: Math.round(r.height), pixels: [c.width, c.height] };
  })()`);
}

// The centre of cell (x, y) of level 1's 8 x 8 board on the portrait page,
// in CSS pixels: the board fits the zone's width, centred in the zone between
// the bars (from 212 points above the bottom to 114 points below the top).
function cellOnPortrait(x, y) {
  const perPoint = portrait.width / 720;
  const height = portrait.height / perPoint;
  const zoneMiddle = (212 + height - 114) / 2;
  const board = 20 + 64 * 8;
  const scale = 720 / (board + 1);
  const px = 360 + (10 + 64 * (x + 0.5) - board / 2) * scale;
  const py = zoneMiddle + (10 + 64 * (y + 0.5) - board / 2) * scale;
  return [px * perPoint, (height - py) * perPoint];
}

// The board's cells on the portrait page.
function boardOnPortrait() {
  const [left, top] = cellOnPortrait(0, 7);
  const [right, bottom] = cellOnPortrait(7, 0);
  const half = (right - left) / 14;
  return { x: Math.ceil(left - half), y: Math.ceil(top - half), width: Math.floor(right - left + 2 * half),
           height: Math.floor(bottom - top + 2 * half) };
}

test('a game turned to landscape and back lays itself out for each shape and keeps its cells', async () => {
  // What a game started at each shape looks like.
  await page.emulatePhone(landscape.width, landscape.height);
  await openPage('?play=level&level=1');
  const box = await canvas();
  assert.deepEqual([box.width, box.height], [219, 390], 'in landscape the canvas is a portrait box');
  const madeLandscape = blockMeans(await shot(), block, box);
  await page.emulatePhone(portrait.width, portrait.height);
  await openPage('?play=level&level=1');
  const full = await canvas();
  assert.deepEqual(full, { x: 0, y: 0, width: 390, height: 844, pixels: [390, 844] });
  const madePortrait = await shot();
  const board = boardOnPortrait();

  // A number opened (a cell next to a mine: nothing floods) and a mine
  // flagged (a long press), then the phone turned.
  const mined = challengeMines(0, 8, 8, 7);
  const isMine = (x, y) => x >= 0 && y >= 0 && x < 8 && y < 8 && mined.has(y * 8 + x);
  const number = [...Array(64).keys()].map((i) => [i % 8, Math.floor(i / 8)]).find(([x, y]) =>
    !isMine(x, y) && [-1, 0, 1].some((dx) => [-1, 0, 1].some((dy) => isMine(x + dx, y + dy))));
  await page.tap(...cellOnPortrait(...number));
  const mine = [...mined][0];
  await page.touch('touchStart', [cellOnPortrait(mine % 8, Math.floor(mine / 8))]);
  await sleep(700);
  await page.touch('touchEnd', []);
  await sleep(300);
  await settle();
  const played = await shot();
  const marked = differingShare(blockMeans(played, block, board), blockMeans(madePortrait, block, board), tolerance);
  assert.ok(marked > 0.02, `the cells did not change (${(marked * 100).toFixed(1)} % of the board's blocks)`);

  await turn(landscape);
  assert.deepEqual(await canvas(), box, 'the canvas took the landscape box');
  const inLandscape = differingShare(blockMeans(await shot(), block, box), madeLandscape, tolerance);
  assert.ok(inLandscape <= sameLayout,
    `in landscape the game stands unlike one started there (${(inLandscape * 100).toFixed(1)} % of the blocks)`);

  await turn(portrait);
  assert.deepEqual(await canvas(), full, 'the canvas fills the portrait page again');
  const back = await shot();
  const moved = differingShare(blockMeans(back, block, full), blockMeans(played, block, full), tolerance);
  assert.ok(moved <= sameLayout / 4, `turned back, the game stands otherwise (${(moved * 100).toFixed(1)} % of the blocks)`);
  const kept = differingShare(blockMeans(back, block, board), blockMeans(madePortrait, block, board), tolerance);
  assert.ok(kept >= marked / 2, 'turned back, the opened and marked cells are gone');
});
