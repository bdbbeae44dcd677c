"""The page's build breaks lines as the desktop does: the label wrapping
table the engine's tests run, run again in the browser (a page of its own,
at KELVARA_CHECKS_URL)."""
import os
import re

from cdp import Tab


def setup():
    return Tab.open(os.environ['KELVARA_DEBUG_PORT'])


def teardown(tab):
    tab.close()


def test_label_wrapping(tab):
    """the label wrapping table gives the same lines in the browser"""
    tab.navigate(os.environ['KELVARA_CHECKS_URL'] + 'label_wrapping.html')
    summary = tab.wait_console(r'^label wrapping: \d+ texts', 60)
    texts, differing = map(int, re.findall(r'\d+', summary))
    report = '\n'.join(line for line in tab.console if line.startswith('label wrapping:'))
    assert texts > 0 and differing == 0, report
