#!/usr/bin/env python3
"""Cuts the page's fonts out of the four-script font, with hb-subset: only
the glyphs the game's texts use. Every text the game shows is in its sources
(the text tables) or printable ASCII (numbers, times, level names).

    font_subsets.py FONT GAME_SOURCES LATIN_OUT CJK_OUT

LATIN_OUT gets printable ASCII: all an English player sees. CJK_OUT gets that
and every other character of the game's sources, the Chinese, Japanese and
Korean texts: the page fetches it only to show one of those languages."""
import pathlib
import subprocess
import sys
import tempfile

ASCII = ''.join(chr(c) for c in range(0x20, 0x7F))


def source_characters(folder):
    found = set()
    for path in sorted(pathlib.Path(folder).rglob('*')):
        if path.suffix in ('.cpp', '.h'):
            found.update(c for c in path.read_text(encoding='utf-8') if ord(c) > 0x7F)
    return ''.join(sorted(found))


def subset(font, text, out):
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.txt') as listed:
        listed.write(text)
        listed.flush()
        subprocess.run(['hb-subset', f'--font-file={font}', '--face-index=0', f'--text-file={listed.name}',
                        f'--output-file={out}'], check=True)


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    font, sources, latin, cjk = sys.argv[1:]
    subset(font, ASCII, latin)
    subset(font, ASCII + source_characters(sources), cjk)
    return 0


if __name__ == '__main__':
    sys.exit(main())
