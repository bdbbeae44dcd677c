"""The page served cross-origin isolated (KELVARA_ISOLATED_URL): the browser
lets it share memory with workers, and the page runs the threaded program,
whose saves run on worker threads."""
import os

from game_page import GamePage, hard_board_frame_ms, setting_survives_reload


def setup():
    return GamePage(os.environ['KELVARA_ISOLATED_URL'])


def teardown(page):
    page.close()


def test_threaded_menu(page):
    """served cross-origin isolated, the page runs the threaded program and draws the main menu"""
    page.open()
    page.measures['threadsFirstFrameMs'] = page.tab.evaluate('window.kelvaraTimes.firstFrame')
    assert page.tab.evaluate('window.crossOriginIsolated') is True
    assert any('web: threaded build' in line for line in page.tab.console), \
        'the page runs another program; console:\n' + '\n'.join(page.tab.console)
    mismatch = page.menu_drawn()
    assert mismatch == '', f'the menu differs from the headless frame: {mismatch}'
    page.measures['threadsCompleteMenuMs'] = page.tab.evaluate('performance.now()')


def test_threaded_setting_survives_reload(page):
    """with threads, a setting changed by a tap survives a reload"""
    setting_survives_reload(page)


def test_threaded_hard_board_frame_time(page):
    """frame time of the largest endless board, with threads"""
    page.measures['threadsHardBoardMeanFrameMs'] = hard_board_frame_ms(page)
