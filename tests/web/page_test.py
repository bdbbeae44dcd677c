"""The browser build in a real, headless Chromium, served without
cross-origin isolation (KELVARA_PAGE_URL), where it runs the program without
threads."""
import os
import time

from challenge_board import challenge_mines, clearing_taps
from game_page import BOARD_AREA, GamePage, hard_board_frame_ms, rect, setting_survives_reload


def setup():
    return GamePage(os.environ['KELVARA_PAGE_URL'])


def teardown(page):
    page.close()


def test_menu(page):
    """the main menu draws as the headless program draws it, and the page fits the phone"""
    page.open()
    assert any('web: build without threads' in line for line in page.tab.console), \
        'the page runs another program; console:\n' + '\n'.join(page.tab.console)
    page.measures['firstFrameMs'] = page.tab.evaluate('window.kelvaraTimes.firstFrame')
    mismatch = page.menu_drawn()
    page.measures['completeMenuMs'] = page.tab.evaluate('performance.now()')
    assert mismatch == '', f'the menu differs from the headless frame: {mismatch}'

    layout = page.tab.evaluate("""(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { css: [r.width, r.height], pixels: [c.width, c.height],
               touchAction: getComputedStyle(c).touchAction,
               scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight] };
    })()""")
    assert layout == {'css': [360, 640], 'pixels': [360, 640], 'touchAction': 'none', 'scroll': [360, 640]}, layout


def test_audio(page):
    """audio waits for the first touch"""
    page.open()
    state = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state'
    assert page.tab.evaluate(f'{state} || String(Module.SDL2)') == 'suspended'
    page.tab.tap(180, 20)
    page.tab.wait_for(f"{state} === 'running'", 10, 'the audio context to run')


def test_menu_opens_a_game(page):
    """taps on the menu open an easy game, and a tap there opens the cell under the finger"""
    page.open('?play=easy')
    easy_board = page.shot()
    page.open()
    assert page.menu_drawn() == '', 'the menu is not drawn'
    page.tab.tap(180, 368)  # Endless
    time.sleep(0.3)
    page.settle()
    page.tab.tap(180, 251)  # Easy, in the dialog that flipped in
    time.sleep(0.3)
    page.settle()
    board = page.shot()
    assert page.changed(easy_board, BOARD_AREA, board) <= 0.05, 'the menu did not open the easy board'

    # The middle cell of the 9 x 9 board; the first tap never meets a mine.
    cell = rect(168, 283, 24, 24)
    page.tab.tap(180, 295)
    time.sleep(0.3)
    page.settle()
    opened = page.changed(board, cell)
    assert opened >= 0.5, f'the cell looks the same ({opened * 100:.0f} % of its blocks changed)'


def test_pinch(page):
    """a pinch zooms the board, and a pinch back restores it"""
    page.open('?play=easy')
    before = page.shot()
    page.tab.pinch(180, 295, 60, 260)
    page.settle()
    zoomed = page.changed(before, BOARD_AREA)
    assert zoomed > 0.3, f'the board did not zoom ({zoomed * 100:.1f} % of its blocks changed)'
    page.tab.pinch(180, 295, 260, 40)
    page.settle()
    back = page.changed(before, BOARD_AREA)
    assert back < 0.05, f'the board did not come back ({back * 100:.1f} % of its blocks differ)'


def test_setting_survives_reload(page):
    """a setting changed by a tap survives a reload"""
    setting_survives_reload(page)


def test_won_level_is_kept(page):
    """a won challenge level is kept across a reload: the next level opens"""
    # "No.N" in the top bar names the level played; a locked level plays the
    # highest open one instead.
    level_name = rect(64, 12, 56, 32)
    page.open('?play=level&level=2')
    locked = page.shot()

    # Level 1: 8 x 8 with 7 mines, cleared tap by tap. The board's square
    # spans x 8 ... 352 and y 123 ... 467; the board's row 0 is drawn at the bottom.
    page.open('?play=level&level=1')
    size = 8
    pitch = 344 / size
    board = page.shot()
    saved = page.last_save()
    for x, y in clearing_taps(size, size, challenge_mines(0, size, size, 7)):
        page.tab.tap(8 + pitch * (x + 0.5), 123 + pitch * (size - 1 - y + 0.5))
        time.sleep(0.25)
    page.settle()
    dialog = rect(40, 160, 280, 272)
    assert page.changed(board, dialog) > 0.5, 'no result dialog after clearing the board'
    page.hide_and_wait_for_save('the record', saved)

    page.open('?play=level&level=2')
    opened = page.shot()
    # Level 2 is a 10 x 10 board: the top bar's name and the board both differ.
    for area, share in ((level_name, 0.05), (BOARD_AREA, 0.3)):
        changed = page.changed(locked, area, opened)
        assert changed > share, f'level 2 still plays level 1 after the reload ({changed * 100:.0f} % changed)'


def test_storage_blocked(page):
    """with the browser's storage blocked the page says so and the game plays on"""
    identifier = page.tab.send('Page.addScriptToEvaluateOnNewDocument', {'source': """
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('storage is switched off', 'SecurityError'); } });"""})['identifier']
    try:
        page.open('?play=easy')
        assert page.tab.evaluate('window.kelvaraStorage') == 'blocked'
        notice = page.tab.evaluate("document.getElementById('notice').textContent")
        assert 'does not let the game keep records' in notice, notice
        cell = rect(168, 283, 24, 24)
        before = page.shot()
        page.tab.tap(180, 295)
        page.settle()
        assert page.changed(before, cell) >= 0.5, 'the game does not play'
    finally:
        page.tab.send('Page.removeScriptToEvaluateOnNewDocument', {'identifier': identifier})


def test_hard_board_frame_time(page):
    """frame time of the largest endless board"""
    page.measures['hardBoardMeanFrameMs'] = hard_board_frame_ms(page)


def test_offline(page):
    """the page starts offline from the copy its service worker keeps"""
    page.open()
    page.tab.wait_for('navigator.serviceWorker.controller !== null', 30, 'the service worker to take the page')
    page.tab.send('Network.enable')
    conditions = {'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1}
    page.tab.send('Network.emulateNetworkConditions', {'offline': True, **conditions})
    try:
        page.tab.reload()
        page.tab.wait_for('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame offline')
    finally:
        page.tab.send('Network.emulateNetworkConditions', {'offline': False, **conditions})
