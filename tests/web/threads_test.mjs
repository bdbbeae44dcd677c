// The page served cross-origin isolated (scripts/web-test.sh serves it so at
// KELVARA_ISOLATED_URL): the browser lets it share memory with workers, and
// the page runs the threaded program, whose saves run on worker threads.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  hardBoardFrameMs, measures, menuDrawn, openPage, page, settingSurvivesReload, usePage,
} from './game_page.mjs';

usePage(process.env.KELVARA_ISOLATED_URL);

test('served cross-origin isolated, the page runs the threaded program and draws the main menu', async () => {
  await openPage();
  measures.threadsFirstFrameMs = await page.evaluate('window.kelvaraTimes.firstFrame');
  assert.equal(await page.evaluate('window.crossOriginIsolated'), true);
  assert.ok(page.console.some((line) => line.includes('web: threaded build')),
    `the page runs another program; console:\n${page.console.join('\n')}`);
  assert.equal(await menuDrawn(), '', 'the menu differs from the headless frame');
  measures.threadsCompleteMenuMs = await page.evaluate('performance.now()');
});

test('with threads, a setting changed by a tap survives a reload', settingSurvivesReload);

test('frame time of the largest endless board, with threads', async () => {
  measures.threadsHardBoardMeanFrameMs = await hardBoardFrameMs();
});
