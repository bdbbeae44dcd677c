"""The game's page in the browser tab the checks drive: pictures of it, waits
for it to come to rest, and the main menu against the headless program's
frame of it (KELVARA_REFERENCE, 360 x 640)."""
import json
import os
import pathlib
import time

from cdp import Tab
from pictures import block_means, differing_share, start_decoder

SHOT_DIR = pathlib.Path(__file__).resolve().parents[2] / 'build' / 'web' / 'screenshots'

# A phone in portrait, one CSS pixel per device pixel: the frame is the
# headless program's 360 x 640.
PHONE = (360, 640)
# Blocks of 8 x 8 pixels whose mean colour may differ this much per channel:
# WebGL filters scaled images and the headless renderer does not.
BLOCK = 8
TOLERANCE = 12

# The board area of the game screen: between the top bar and the tool bar.
BOARD_AREA = {'x': 0, 'y': 64, 'width': 360, 'height': 464}


def rect(x, y, width, height):
    return {'x': x, 'y': y, 'width': width, 'height': height}


class GamePage:
    """A tab on the phone, opened on the page served at `url`. What the checks
    put in `measures` is added to the file KELVARA_MEASURES names when the tab
    closes."""

    def __init__(self, url):
        self.url = url
        start_decoder()
        self.tab = Tab.open(os.environ['KELVARA_DEBUG_PORT'])
        # A tab in the background gets no animation frames: the game's tab
        # is the one in front.
        self.tab.send('Page.bringToFront')
        self.tab.emulate_phone(*PHONE)
        self.measures = {}
        self.shots = 0

    def close(self):
        self.tab.close()
        file = os.environ.get('KELVARA_MEASURES')
        if file and self.measures:
            path = pathlib.Path(file)
            kept = json.loads(path.read_text()) if path.exists() else {}
            path.write_text(json.dumps({**kept, **self.measures}, indent=2))

    def shot(self):
        """The page as the browser shows it (PNG bytes); the last 20 are kept
        under build/web/screenshots/ to look at when a check fails."""
        png = self.tab.screenshot()
        SHOT_DIR.mkdir(parents=True, exist_ok=True)
        (SHOT_DIR / f'{self.shots % 20:02d}.png').write_bytes(png)
        self.shots += 1
        return png

    def settle(self, seconds=30):
        """Waits until two pictures 0.3 s apart differ in at most 2 % of the
        blocks (the running clock and the drifting clouds are less than
        that): animations are over."""
        end = time.monotonic() + seconds
        last = block_means(self.shot(), BLOCK)
        while True:
            time.sleep(0.3)
            now = block_means(self.shot(), BLOCK)
            if differing_share(now, last, TOLERANCE) <= 0.02:
                return
            if time.monotonic() > end:
                raise AssertionError(f'the page did not come to rest in {seconds} s')
            last = block_means(self.shot(), BLOCK)

    def open(self, query='', load=None):
        """Opens the page and waits for its first frame; with a query (a game,
        a dialog) also until what it opens is on the screen and at rest."""
        (load or (lambda: self.tab.navigate(self.url + query)))()
        self.tab.wait_for('window.kelvaraTimes && window.kelvaraTimes.firstFrame', 60, 'the first frame')
        if not query:
            return
        reference = block_means(menu_reference(), BLOCK, BUNTING)
        end = time.monotonic() + 30
        while differing_share(block_means(self.shot(), BLOCK, BUNTING), reference, TOLERANCE) < 0.3:
            if time.monotonic() > end:
                raise AssertionError(f'nothing opened over the first screen for {query}')
            time.sleep(0.2)
        self.settle()

    def menu_drawn(self, seconds=30, reference=None):
        """Waits until the menu is drawn as in the reference (default the
        English one); what still differs ('' when nothing does)."""
        mismatch = 'nothing compared'
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            mismatch = menu_mismatch(self.shot(), reference)
            if not mismatch:
                break
            time.sleep(0.1)
        return mismatch

    def last_save(self):
        """When the page last wrote to the browser's storage (0: not yet)."""
        return self.tab.evaluate('window.kelvaraTimes.lastSave || 0')

    def hide_and_wait_for_save(self, what, since):
        """Hides the page, as when the player turns to another app, and waits
        until the page has written to the browser's storage after `since` (a
        last_save() from before the change: the game may have saved it at
        once, or saves it now)."""
        self.tab.evaluate('Module._kelvara_page_visibility(1), true')
        self.tab.wait_for(f'(window.kelvaraTimes.lastSave || 0) > {since}', 10,
                          f"{what} to be written to the browser's storage")

    def changed(self, before, area, png=None):
        """The share of `area`'s blocks that differ between the picture
        `before` and `png` (default: a new picture)."""
        return differing_share(block_means(png or self.shot(), BLOCK, area), block_means(before, BLOCK, area), TOLERANCE)


# The main menu against the headless program's frame of it: the bunting and
# the three buttons. Clouds drift over the bunting from random places and the
# buttons pulse, so some blocks may differ (a screen without them differs in
# nearly every block); the title's swinging letters are not compared.
BUNTING = rect(0, 0, 360, 48)
MENU_CHECKS = [('bunting', BUNTING, 8, 12, 0.25)] + [
    (name, rect(96, y, 168, 48), 16, 20, 0.4) for name, y in (('Challenge', 272), ('Endless', 344), ('Setting', 416))]

_reference = None


def menu_reference():
    global _reference
    if _reference is None:
        _reference = pathlib.Path(os.environ['KELVARA_REFERENCE']).read_bytes()
    return _reference


def menu_mismatch(png, reference=None):
    """The menu's parts that do not look as in `reference` (PNG bytes,
    default the English menu); '' when all do."""
    reference = reference or menu_reference()
    found = []
    for name, area, size, tolerance, limit in MENU_CHECKS:
        share = differing_share(block_means(png, size, area), block_means(reference, size, area), tolerance)
        if share > limit:
            found.append(f'{name} {share * 100:.0f} %')
    return ', '.join(found)


def setting_survives_reload(page):
    """The sound switch of the settings dialog, tapped off, is still off after
    a reload."""
    sound_switch = rect(224, 316, 56, 32)
    page.open('?open=settings')
    on = page.shot()
    saved = page.last_save()
    page.tab.tap(253, 331)
    page.settle()
    off = page.shot()
    assert page.changed(on, sound_switch, off) > 0.3, 'the switch did not turn off'
    page.hide_and_wait_for_save('the setting', saved)
    page.tab.evaluate('Module._kelvara_page_visibility(0), true')

    page.open('?open=settings', page.tab.reload)
    assert page.changed(off, sound_switch) <= 0.05, 'after the reload the switch is not as it was left'


def hard_board_frame_ms(page):
    """The mean time the game spends in one frame on the largest endless
    board (22 x 22) after its first tap, in milliseconds."""
    page.open('?play=hard')
    page.tab.tap(180, 295)
    time.sleep(3)
    ms = page.tab.evaluate('Module._kelvara_mean_frame_ms()')
    assert ms > 0, 'no frame time measured'
    return ms
