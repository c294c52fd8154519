#!/usr/bin/python3
"""The web page in one of the three browser engines Debian ships (Chromium,
WebKitGTK, Firefox ESR: see engines.py), served from 127.0.0.1 as a static
host would serve it. The tests are kept by area, each a module beside this
one: the page's basics (page_basics.py), the odds (page_odds.py), the
verifiable duel (page_verifiable.py), the journal (page_journal.py), and
offline use and releases (page_release.py); what they share is in
pagecase.py. This runs them all.

    tests/web/browser_test.py SITE_DIR NATIVE_BUILD_DIR AXE_SCRIPT [SCREENSHOT_DIR]

QUORVANE_BROWSER picks the engine: chromium (the default), webkit or
firefox. What an engine's automation cannot do is skipped there, saying why.
QUORVANE_WEB_TESTS (say "BasicsTest.test_links OfflineTest", or "-k journal")
runs only those.

NATIVE_BUILD_DIR holds the Linux build, whose window the page is held
against (tools/window-texts) and whose log checker judges the logs.
"""
import os
import sys
import unittest

import engines  # found beside this file
from pagecase import ENGINE
# The test cases unittest.main finds here.
from page_basics import BasicsTest  # noqa: F401
from page_journal import JournalTest  # noqa: F401
from page_odds import OddsRequestTest, OddsTest  # noqa: F401
from page_release import BrokenSiteTest, OfflineTest, ReleaseTest, WorkerFailureTest  # noqa: F401
from page_verifiable import VerifiableTest  # noqa: F401


if __name__ == '__main__':
    xvfb = engines.display() if ENGINE == 'webkit' else None
    chosen = os.environ.get('QUORVANE_WEB_TESTS', '').split()
    try:
        result = unittest.main(argv=sys.argv[:1] + chosen, verbosity=2, exit=False).result
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    sys.exit(0 if result.wasSuccessful() else 1)
