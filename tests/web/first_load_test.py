"""What a player on a phone waits for at the first visit: the page loaded
over a Fast 4G link (Chromium's preset) with the CPU slowed 4 times, nothing
cached. Measured, not judged: the times go to the measures file."""
import os

from game_page import GamePage

# Chromium's "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up, 165 ms round trips.
FAST_4G = {'offline': False, 'latency': 165, 'downloadThroughput': 9e6 / 8 * 0.9, 'uploadThroughput': 1.5e6 / 8 * 0.9}


def setup():
    return GamePage(os.environ['KELVARA_PAGE_URL'])


def teardown(page):
    page.tab.send('Network.emulateNetworkConditions',
                  {'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
    page.tab.send('Emulation.setCPUThrottlingRate', {'rate': 1})
    page.tab.send('Network.setCacheDisabled', {'cacheDisabled': False})
    page.tab.send('Network.setBypassServiceWorker', {'bypass': False})
    page.close()


def first_load(page, query, name):
    """Loads the page afresh on the slow phone; when its first frame and its
    complete menu came, in milliseconds since the navigation."""
    page.tab.send('Network.enable')
    page.tab.send('Network.setCacheDisabled', {'cacheDisabled': True})
    page.tab.send('Network.setBypassServiceWorker', {'bypass': True})
    page.tab.send('Network.emulateNetworkConditions', FAST_4G)
    page.tab.send('Emulation.setCPUThrottlingRate', {'rate': 4})
    page.tab.navigate(page.url + query)
    page.tab.wait_for('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 120, 'the first frame')
    page.measures[f'slowPhone{name}FirstFrameMs'] = page.tab.evaluate('window.kelvaraTimes.firstFrame')
    if not query:
        assert page.menu_drawn(60) == '', 'the menu is not drawn'
        page.measures[f'slowPhone{name}MenuMs'] = page.tab.evaluate('performance.now()')
    page.measures[f'slowPhone{name}TransferredBytes'] = page.tab.evaluate(
        "performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))"
        '.reduce((sum, entry) => sum + entry.transferSize, 0)')


def test_first_load_english(page):
    """first visit on Fast 4G with the CPU slowed 4x, in English"""
    first_load(page, '', 'English')


def test_first_load_japanese(page):
    """first visit on Fast 4G with the CPU slowed 4x, in Japanese"""
    first_load(page, '?lang=ja', 'Japanese')
