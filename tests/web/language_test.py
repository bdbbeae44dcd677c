"""The game's language from the browser's list of preferred languages
(navigator.languages): the first the game has texts for, else English."""
import os
import pathlib
import subprocess
import tempfile

from game_page import GamePage, rect

ROOT = pathlib.Path(__file__).resolve().parents[2]


def setup():
    return GamePage(os.environ['KELVARA_PAGE_URL'])


def teardown(page):
    page.tab.send('Emulation.setUserAgentOverride', {'userAgent': '', 'acceptLanguage': 'en-US'})
    page.close()


def headless_settings(language):
    """The headless program's settings dialog in `language` (PNG bytes)."""
    with tempfile.TemporaryDirectory() as work:
        picture = pathlib.Path(work) / 'settings.png'
        subprocess.run([ROOT / 'build/release/app/kelvara', '--headless', '--data-dir', f'{work}/data', '--lang',
                        language, '--open', 'settings', '--screenshot', picture, '--after', '3'],
                       check=True, stdout=subprocess.DEVNULL)
        return picture.read_bytes()


# The settings dialog's title and labels.
TEXTS = rect(56, 216, 248, 136)


def test_preferred_languages(page):
    """the game speaks the first of the browser's languages that it has, Traditional Chinese as Chinese"""
    user_agent = page.tab.evaluate('navigator.userAgent')
    dialogs = {language: headless_settings(language) for language in ('en', 'zh', 'ja', 'ko')}
    cases = [('fr-FR,ja,en', 'ja'), ('zh-TW,en', 'zh'), ('zh-HK', 'zh'), ('de-DE,fr', 'en'), ('sv,ko-KR,ja', 'ko')]
    for accepted, shown in cases:
        page.tab.send('Emulation.setUserAgentOverride', {'userAgent': user_agent, 'acceptLanguage': accepted})
        page.open('?open=settings')
        assert page.tab.evaluate('navigator.languages.join()') == accepted
        picture = page.shot()
        differing = {language: page.changed(dialog, TEXTS, picture) for language, dialog in dialogs.items()}
        closest = min(differing, key=differing.get)
        assert closest == shown and differing[shown] <= 0.1, \
            f'{accepted}: the texts are not in {shown}; share of blocks differing: {differing}'
