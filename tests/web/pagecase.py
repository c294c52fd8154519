"""What the page's tests share: the site served from 127.0.0.1 as a static
host would serve it, the browser of the chosen engine, and a test case that
opens the page in it and reads and drives it as a user would. Run the tests
through browser_test.py."""
import importlib.machinery
import json
import os
import subprocess
import sys
import threading
import unittest
from pathlib import Path
from urllib.parse import urlencode

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

REPO = Path(__file__).resolve().parents[2]
SITE, NATIVE, AXE = (Path(arg).resolve() for arg in sys.argv[1:4])
SCREENSHOTS = Path(sys.argv[4]) if len(sys.argv) > 4 else None
serve = importlib.machinery.SourceFileLoader('serve', str(REPO / 'tools/web/serve')).load_module()
sys.path.insert(0, str(Path(__file__).parent))
import engines  # noqa: E402  (found beside this file)

ENGINE = os.environ.get('QUORVANE_BROWSER', 'chromium')
actions = engines.actions

INPUT_ERROR = 'Внимание! Ошибка при вводе начальных характеристик!'
NOT_YET = 'Ещё не рассчитано!'
WORKED = ['20', '4', '4', '3', '22', '4', '4', '3']
FIELD_IDS = ['edt1', 'edt10', 'edt2', 'edt3', 'edt4', 'edt11', 'edt5', 'edt6']
LINK_NAMES = ['bp1', 'firearm1', 'melee1', 'armour1', 'bp2', 'firearm2', 'melee2', 'armour2']
KINDS = ['pistols', 'coldarms', 'mixed']
NARROW = [320, 360, 412]


def link(fields, kind):
    return '?' + urlencode(list(zip(LINK_NAMES, fields)) + [('kind', KINDS[kind])])


def window_texts(*args):
    """What the Linux window shows (tools/window-texts)."""
    output = subprocess.run([NATIVE / 'tools/window-texts', *args], check=True, capture_output=True,
                            env={**os.environ, 'QT_QPA_PLATFORM': 'offscreen'})
    return json.loads(output.stdout)


class Site:
    """A static server for a folder, on a free port of 127.0.0.1."""

    def __init__(self, folder, **options):
        self.server = serve.make_server(folder, 0, **options)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def start_browser():
    return engines.start(ENGINE)


def needs_devtools(test, what):
    """Skips `test` where the browser has no Chromium DevTools protocol."""
    if not test.browser.has_cdp:
        test.skipTest(f'{engines.NAMES[ENGINE]}: {what} needs the DevTools protocol')




class PageCase(unittest.TestCase):
    """One browser for a class's tests, with what they share to drive the page."""

    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE)
        cls.browser = start_browser()
        print(f'{engines.NAMES[ENGINE]} {cls.browser.version}', file=sys.stderr)
        if cls.browser.has_cdp:
            cls.browser.execute_cdp_cmd('Browser.grantPermissions', {
                'origin': cls.site.url.rstrip('/'),
                'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})

    @classmethod

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.stop()

    # ---- helpers ----

    def open(self, query='', width=1280):
        self.browser.set_window_size(width, 900)
        self.browser.get(self.site.url + query)
        self.wait_until(lambda: self.script('return document.readyState') == 'complete')
        # Counts the odds worked out since (the page was busy, and is no more).
        self.script('''
            window.oddsWorkedOut = 0;
            let wasBusy = false;
            new MutationObserver(() => {
                const busy = document.body.classList.contains('busy');
                if (wasBusy && !busy)
                    window.oddsWorkedOut++;
                wasBusy = busy;
            }).observe(document.body, {attributes: true, attributeFilter: ['class']});''')

    def script(self, code, *args):
        return self.browser.execute_script(code, *args)

    def wait_until(self, condition, seconds=20, what='the page'):
        WebDriverWait(self.browser, seconds, poll_frequency=0.05).until(
            lambda _: condition(), message=f'{what} did not come about in {seconds} s')

    def find(self, element_id):
        return self.browser.find_element(By.ID, element_id)

    def text_of(self, element_id):
        return self.script('return document.getElementById(arguments[0]).textContent', element_id)

    def shown(self, element_id):
        return self.find(element_id).is_displayed()

    def fields(self):
        return [self.find(name).get_property('value') for name in FIELD_IDS]

    def calculate(self):
        """Presses "Рассчитать дуэль" and waits for the engine's answer."""
        self.find('btn1').click()
        self.wait_until(self.results_complete, what='a duel')
        self.settle()
        return self.text_of('edt7'), self.text_of('edt8'), self.text_of('edt9')

    def results_complete(self):
        """Whether all three results are shown. A result that repeats the one before is
        written a moment after the others, so the first text to come is not enough: an
        input error fills the message alone, and a duel both logs, with a message unless
        the logs end in a kill or a draw."""
        log1, log2, message = self.script('return ["edt7", "edt8", "edt9"].map('
                                          '(id) => document.getElementById(id).textContent)')
        if not log1 and not log2:
            return bool(message)
        return bool(log1 and log2 and (log1.endswith(';') or message))

    def settle(self):
        """Waits until the page has stopped scrolling (results glide into view)."""
        self.browser.execute_async_script('''
            const done = arguments[0];
            let last = -1;
            const look = () => {
                if (window.scrollY === last) done();
                else { last = window.scrollY; setTimeout(look, 100); }
            };
            look();''')

    def open_odds(self):
        self.find('btnOdds').click()
        self.wait_until(lambda: self.shown('OddsPanel'), what='the odds')

    def idle(self):
        self.wait_until(lambda: not self.script('return document.body.classList.contains("busy")'),
                        what='the end of the odds')

    def odds_worked_out(self):
        """Waits until the odds asked for since the page was opened have been worked out
        (a click's request starts a moment after the click, so idle() alone may come
        before it)."""
        self.wait_until(lambda: self.script('return window.oddsWorkedOut') > 0
                        and not self.script('return document.body.classList.contains("busy")'),
                        what='the odds worked out')

    def check_logs(self, kind, fields, log1, log2):
        checked = subprocess.run([NATIVE / 'tools/check-logs', KINDS[kind], *fields, log1, log2],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def screenshot(self, name):
        if SCREENSHOTS:
            SCREENSHOTS.mkdir(parents=True, exist_ok=True)
            height = self.script('return document.documentElement.scrollHeight')
            width = self.script('return window.innerWidth')
            self.browser.set_window_size(width, min(height + 100, 4000))
            self.browser.save_screenshot(str(SCREENSHOTS / f'{name}.png'))

    def no_alert(self):
        with self.assertRaises(NoAlertPresentException):
            self.browser.switch_to.alert.text

    # ---- the window's texts and odds ----

    def page_control(self, name):
        """What the page shows of a control: its text and its length limit."""
        return self.script('''
            const element = document.getElementById(arguments[0]);
            if (!element) return null;
            const legend = element.querySelector(':scope > legend');
            const label = element.type === 'radio'
                ? document.getElementById(element.id + '-text') : null;
            return {
                text: element.tagName === 'INPUT' && element.type === 'text' ? element.value
                    : legend ? legend.textContent
                    : element.tagName === 'BUTTON' ? [...element.childNodes]
                        .filter((node) => node.nodeType === Node.TEXT_NODE)
                        .map((node) => node.textContent).join('').trim()
                    : label ? label.textContent
                    : element.tagName === 'IMG' || element.tagName === 'SECTION' ? ''
                    : element.textContent.trim(),
                maxLength: element.maxLength,
                overlay: element.closest('.overlay')?.id ?? null,
            };''', name)

    def verify_status(self):
        return self.text_of('lblVerifyStatus')

    def set_value(self, element_id, text):
        """Pastes `text` into a field, as the clipboard would put it there. It goes over as
        UTF-16 units, so that it may hold what JSON cannot (a lone surrogate)."""
        data = text.encode('utf-16-le', 'surrogatepass')
        units = [int.from_bytes(data[i:i + 2], 'little') for i in range(0, len(data), 2)]
        self.script('''
            const element = document.getElementById(arguments[0]);
            element.value = arguments[1].map((unit) => String.fromCharCode(unit)).join('');
            element.dispatchEvent(new Event('input', { bubbles: true }));''', element_id, units)

    def journal_list(self):
        return self.script("return [...document.querySelectorAll('#lstJournal button')]"
                           ".map((button) => button.textContent)")
