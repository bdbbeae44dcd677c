"""The page as an app a phone can install: its manifest, icons and theme
colour, as Chromium reads them, and Chromium's own installability check."""
import json
import os
import urllib.request

from game_page import GamePage

SKY = '#5ebdf0'


def setup():
    return GamePage(os.environ['KELVARA_PAGE_URL'])


def teardown(page):
    page.close()


def test_installable(page):
    """Chromium finds the page installable, from a manifest with the game's icons and the sky's colours"""
    page.open()
    errors = page.tab.send('Page.getInstallabilityErrors')['installabilityErrors']
    assert errors == [], f'Chromium would not install the page: {errors}'

    answer = page.tab.send('Page.getAppManifest')
    assert not answer.get('errors'), answer.get('errors')
    manifest = json.loads(answer['data'])
    assert (manifest['display'], manifest['orientation']) == ('standalone', 'portrait')
    assert manifest['name'] == 'Kelvara' and manifest['short_name'] == 'Kelvara'
    assert (manifest['theme_color'], manifest['background_color']) == (SKY, SKY)
    icons = {(icon['sizes'], icon.get('purpose', 'any')) for icon in manifest['icons']}
    assert {('192x192', 'any'), ('512x512', 'any'), ('512x512', 'maskable')} <= icons, icons
    assert page.tab.evaluate("document.querySelector('meta[name=theme-color]').content") == SKY


def test_icons(page):
    """every icon the page names is there, at the size it is said to be; the maskable one fills its square"""
    page.open()
    manifest = json.loads(page.tab.send('Page.getAppManifest')['data'])
    files = [(icon['src'], icon['sizes'], icon.get('purpose', 'any')) for icon in manifest['icons']]
    # Of the favicon's sizes, the browser decodes the largest.
    files.append(('favicon.ico', '48x48', 'any'))
    for src, sizes, purpose in files:
        found = page.tab.evaluate(f"""(async () => {{
          const response = await fetch(new URL({json.dumps(src)}, location.href));
          if (!response.ok) return {{ status: response.status }};
          const image = await createImageBitmap(await response.blob());
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return {{ status: response.status, size: image.width + 'x' + image.height,
                    corner: context.getImageData(0, 0, 1, 1).data[3] }};
        }})()""")
        assert found['status'] == 200, f'{src}: {found}'
        assert found['size'] == sizes, f'{src} is {found["size"]}, said to be {sizes}'
        # A maskable icon must have no transparent corner for the mask to cut.
        assert (found['corner'] == 255) == (purpose == 'maskable'), f'{src} ({purpose}): corner alpha {found["corner"]}'
