#!/usr/bin/env python3
"""Runs the browser checks: every tests/web/*_test.py file, one after
another, against the browser and pages scripts/web-test.sh starts.

    run.py [-k TEXT] [FILE...]     only the checks whose name contains TEXT

A check file defines `test_...(fixture)` functions, run in the order they
are written, and may define `setup()`, whose result is the fixture each of
them gets (e.g. a GamePage), and `teardown(fixture)`. A check fails by
raising (an assert); the first line of its docstring is its name in the
report."""
import argparse
import importlib
import pathlib
import sys
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent


def load(path):
    folder = str(path.resolve().parent)
    if folder not in sys.path:
        sys.path.insert(0, folder)
    return importlib.import_module(path.stem)


def checks_of(module, text):
    found = []
    for name, value in vars(module).items():
        if name.startswith('test_') and callable(value):
            title = (value.__doc__ or name).strip().splitlines()[0]
            if text in name or text in title:
                found.append((title, value))
    return found


def run_file(path, text):
    """Runs the file's checks; the number that failed."""
    module = load(path)
    checks = checks_of(module, text)
    if not checks:
        return 0
    print(f'# {path.name}', flush=True)
    try:
        fixture = module.setup() if hasattr(module, 'setup') else None
    except Exception:
        traceback.print_exc(file=sys.stdout)
        print(f'not ok - {path.name}: setup failed, {len(checks)} checks not run', flush=True)
        return len(checks)
    failed = 0
    try:
        for title, check in checks:
            start = time.monotonic()
            try:
                check(fixture)
                print(f'ok - {title} ({time.monotonic() - start:.1f} s)', flush=True)
            except Exception:
                failed += 1
                traceback.print_exc(file=sys.stdout)
                print(f'not ok - {title} ({time.monotonic() - start:.1f} s)', flush=True)
    finally:
        if hasattr(module, 'teardown'):
            module.teardown(fixture)
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('-k', default='', metavar='TEXT', help='only the checks whose name contains TEXT')
    parser.add_argument('files', nargs='*', type=pathlib.Path, help='check files (default: tests/web/*_test.py)')
    args = parser.parse_args()
    sys.path.insert(0, str(HERE))
    files = args.files or sorted(HERE.glob('*_test.py'))
    failed = sum(run_file(path.resolve(), args.k) for path in files)
    print('all browser checks passed' if not failed else f'{failed} browser checks failed', flush=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
