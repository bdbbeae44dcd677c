"""The PNG pictures the tests compare (Chromium's screenshots, the headless
program's frames), as the mean colours of blocks of pixels. Chromium itself
decodes them, in a tab of its own: Python's standard library has no PNG
decoder, and one written in Python would take a second a picture."""
import atexit
import base64
import json
import os

from cdp import Tab

_MEANS = """async (png, size, rect) => {
  const blob = await (await fetch('data:image/png;base64,' + png)).blob();
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', { colorSpace: 'srgb' });
  context.drawImage(bitmap, 0, 0);
  const r = rect || { x: 0, y: 0, width: bitmap.width, height: bitmap.height };
  const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  const means = [];
  for (let by = r.y; by + size <= r.y + r.height; by += size) {
    for (let bx = r.x; bx + size <= r.x + r.width; bx += size) {
      const sum = [0, 0, 0];
      for (let y = by; y < by + size; ++y) {
        for (let x = bx; x < bx + size; ++x) {
          for (let c = 0; c < 3; ++c) sum[c] += pixels[(y * bitmap.width + x) * 4 + c];
        }
      }
      means.push(sum.map((s) => s / (size * size)));
    }
  }
  return means;
}"""

_decoder = None


def start_decoder():
    """Opens the decoding tab, if it is not open yet: before the tabs the
    checks drive, which must stay in front."""
    global _decoder
    if _decoder is None:
        _decoder = Tab.open(os.environ['KELVARA_DEBUG_PORT'])
        atexit.register(_decoder.close)
    return _decoder


def block_means(png, size, rect=None):
    """The mean colour [r, g, b] of each `size` x `size` block of the area
    `rect` ({'x', 'y', 'width', 'height'} in pixels, default the whole
    picture) of the PNG file's bytes `png`, row by row."""
    encoded = base64.b64encode(png).decode()
    return start_decoder().evaluate(f'({_MEANS})({json.dumps(encoded)}, {size}, {json.dumps(rect)})')


def differing_share(a, b, tolerance):
    """The share of blocks (0 ... 1) whose mean colours differ by more than
    `tolerance` in some channel."""
    if len(a) != len(b):
        raise ValueError(f'{len(a)} blocks against {len(b)}')
    differing = sum(1 for x, y in zip(a, b) if any(abs(u - v) > tolerance for u, v in zip(x, y)))
    return differing / len(a)
