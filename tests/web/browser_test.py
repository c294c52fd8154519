#!/usr/bin/python3
"""The web page in one of the three browser engines Debian ships (Chromium,
WebKitGTK, Firefox ESR: see engines.py), served from 127.0.0.1 as a static
host would serve it: the
window's texts and odds, real key presses, bad fields and bad links, the
dice of a duel, late odds, copying and what live regions announce, the
chart's geometry, the layout on phones and on a wide screen, results
brought into view, offline use, a missing engine or worker, the next
release under ordinary caching headers, and axe-core's WCAG 2.1 A and AA
rules.

    tests/web/browser_test.py SITE_DIR NATIVE_BUILD_DIR AXE_SCRIPT [SCREENSHOT_DIR]

QUORVANE_BROWSER picks the engine: chromium (the default), webkit or
firefox. What an engine's automation cannot do is skipped there, saying why.
QUORVANE_WEB_TESTS (say "PageTest.test_links OfflineTest") runs only those.

NATIVE_BUILD_DIR holds the Linux build, whose window the page is held
against (tools/window-texts) and whose log checker judges the logs.
"""
import importlib.machinery
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path
from urllib.parse import urlencode

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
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


class PageTest(unittest.TestCase):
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

    def test_help_describes_what_it_shows(self):
        """The help's example is captioned for what the page shows: text, not the
        window's picture, with the example's own numbers."""
        self.open()
        self.find('ForHelp').click()
        self.wait_until(lambda: self.shown('HelpPanel'), what='the help')
        caption = self.script('return document.querySelector("#HelpPanel figcaption").textContent')
        picture = window_texts()['HelpImg']['accessibleDescription']
        self.assertNotEqual(caption, picture)
        self.assertIn('20, 4, 4, 3', caption)
        self.assertIn('22, 4, 4, 3', caption)
        self.assertNotIn('Окно', caption)

    def test_texts_are_the_windows(self):
        """Every text and screen-reader name of the window is on the page, word for word."""
        self.open()
        not_on_the_page = {
            'btn2',     # "Выход": a page is left by closing its tab
            'HelpImg',  # the help is text on the page, not a picture of the window
            'Form1',
        }
        openers = {'OddsPanel': 'btnOdds', 'HelpPanel': 'ForHelp', 'AboutPanel': 'btn3',
                   'VerifyPanel': 'btnVerify', 'JournalPanel': 'btnJournal'}
        by_view = {}
        for name, control in window_texts().items():
            if name not in not_on_the_page:
                page = self.page_control(name)
                self.assertIsNotNone(page, f'the page has no {name}')
                by_view.setdefault(page['overlay'], []).append((name, control, page))
        # A screen reader hears only what is shown: each overlay's controls are
        # read with their overlay open.
        for view, controls in by_view.items():
            if view == 'OddsPanel':
                self.open(link(WORKED, 2))  # odds, not the input error, with their chart
            if view:
                self.find(openers[view]).click()
                self.wait_until(lambda: self.shown(view), what=view)
            for name, control, page in controls:
                with self.subTest(control=name):
                    if control['text']:
                        self.assertEqual(page['text'], control['text'])
                    if name in FIELD_IDS:
                        limit = control['maxLength'] if control['maxLength'] < 32767 else -1
                        self.assertEqual(page['maxLength'], limit)
                    heard = control['accessibleName']
                    if heard and not name.startswith('valOdds') and ENGINE != 'firefox':
                        # (Firefox's BiDi gives no accessible names; axe checks them.)
                        self.assertEqual(self.find(name).accessible_name, heard)
            if view:
                actions(self.browser).send_keys(Keys.ESCAPE).perform()

    def test_odds_are_the_windows(self):
        """The odds overlay shows what the window's shows: exact and sampled alike, the
        heaviest simulated duel found too."""
        for kind, fields in [(2, WORKED), (0, ['999', '1', '0', '999', '999', '1', '0', '999']),
                             (1, ['5', '0', '9', '0', '5', '0', '1', '0']),
                             (2, ['798', '389', '188', '30', '964', '78', '17', '272'])]:
            with self.subTest(kind=kind, fields=fields):
                window = window_texts('--odds', str(kind), *fields)
                self.open(link(fields, kind))
                self.open_odds()
                for name in ['lblOddsMethod', 'valOddsPlayer1', 'valOddsPlayer2', 'valOddsBoth',
                             'valOddsNobody', 'valOddsMoves']:
                    self.assertEqual(self.text_of(name), window[name], name)
                self.assertEqual(self.text_of('oddsLengths'), window['lengths'])
                self.wait_until(lambda: self.script(
                    'return document.querySelectorAll("#OddsChart rect").length') > 0,
                    what='the chart\'s bars')

    # ---- typing ----

    def test_worked_example_by_keyboard(self):
        """Typed with real key presses, the duel type picked with the arrows, Enter in a field."""
        self.open()
        self.find('edt1').click()
        keys = actions(self.browser)
        # The fields in the page's order: player 1's, then player 2's, as they stand.
        for value in ['20', '4', '4', '3', '22', '4', '4', '3']:
            keys.key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL).send_keys(value)
            keys.send_keys(Keys.TAB)
        keys.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)  # from pistols to mixed
        keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
        keys.send_keys(Keys.ENTER)
        keys.perform()
        self.wait_until(lambda: self.text_of('edt7') not in ('', NOT_YET), what='a duel')
        self.assertEqual(self.fields(), WORKED)
        self.assertTrue(self.find('fire3').is_selected())
        log1, log2, message = self.text_of('edt7'), self.text_of('edt8'), self.text_of('edt9')
        self.assertEqual(message, '')
        self.check_logs(2, WORKED, log1, log2)
        self.screenshot('worked-example-1280')

    def test_field_syntax(self):
        """What the window accepts is accepted, what it rejects gives the input error."""
        cases = [
            ('4', True), (' 4', True), ('+4', True), ('$4', True), ('0x4', True), ('X4', True),
            ('04', True), ('2147483647', True), ('$7FFFFFFF', True),
            ('4 ', False), ('- 4', False), ('', False), (' ', False), ('-', False),
            ('$', False), ('0x', False), ('4.0', False), ('４', False), ('2147483648', False),
            ('$FFFFFFFF', False), ('$100000000', False), ('0', False), ('-4', False),
        ]
        self.open(link(WORKED, 0))
        field = self.find('edt10')
        for text, accepted in cases:
            with self.subTest(text=text):
                field.send_keys(Keys.CONTROL, 'a')
                field.send_keys(Keys.DELETE)
                if text:
                    field.send_keys(text)
                self.assertEqual(field.get_property('value'), text)
                log1, log2, message = self.calculate()
                if accepted:
                    self.assertTrue(log1 and log2, (log1, log2, message))
                    self.assertIn(message, ('', None))
                else:
                    self.assertEqual((log1, log2, message), ('', '', INPUT_ERROR))
        # A fourth character is refused where the window refuses it.
        self.find('edt1').send_keys(Keys.CONTROL, 'a')
        self.find('edt1').send_keys('1234')
        self.assertEqual(self.find('edt1').get_property('value'), '123')
        self.no_alert()

    # ---- links ----

    def test_links(self):
        """A link fills the fields; a bad one fills what it can, as text, and never fails."""
        self.open(link(WORKED, 2))
        self.assertEqual(self.fields(), WORKED)
        self.assertTrue(self.find('fire3').is_selected())

        markup = '<img src=x onerror="document.title=\'hacked\'">'
        query = ('?bp1=<b>x</b>&bp1=5&firearm1=' + markup.replace(' ', '%20')
                 + '&melee1=%zz&armour1=&kind=nonsense&extra=1&armour2=%E2%82%AC')
        self.open(query)
        values = self.fields()
        self.assertEqual(values[0], '<b>x</b>')  # whole, though longer than the field takes
        self.assertEqual(values[1], markup)    # text, not markup
        self.assertEqual(values[2], '%zz')
        self.assertEqual(values[3], '')
        self.assertEqual(values[4], '0')       # missing: as it was
        self.assertEqual(values[7], '€')
        self.assertTrue(self.find('fire1').is_selected())
        injected = self.script('return document.querySelectorAll("img:not(#AboutImg), b").length')
        self.assertEqual(injected, 0)
        self.assertEqual(self.calculate(), ('', '', INPUT_ERROR))
        self.assertNotEqual(self.browser.title, 'hacked')
        self.no_alert()

        # A huge address opens the page all the same.
        self.open('?firearm1=' + '7' * 100000 + '&kind=' + 'x' * 1000)
        self.assertEqual(len(self.fields()[1]), 100000)
        self.assertEqual(self.calculate()[2], INPUT_ERROR)

        # Once a field has changed, the address links to the duel on the page.
        self.open(link(['5', '1', '1', '0', '5', '1', '1', '0'], 1))
        self.find('edt4').send_keys(Keys.CONTROL, 'a')
        self.find('edt4').send_keys('7')
        self.wait_until(lambda: 'bp2=7' in self.script('return location.search'), what='the link')
        self.open(self.script('return location.search'))
        self.assertEqual(self.fields(), ['5', '1', '1', '0', '7', '1', '1', '0'])
        self.assertTrue(self.find('fire2').is_selected())

    def test_values_longer_than_their_field(self):
        """A linked value that does not fit its field is an input error, never cut to fit."""
        for name, value in [('bp1', '1000'), ('bp1', '0x14'), ('bp1', '+100'), ('armour2', '0003')]:
            with self.subTest(name=name, value=value):
                fields = list(WORKED)
                fields[LINK_NAMES.index(name)] = value
                self.open(link(fields, 2))
                self.assertEqual(self.fields(), fields)
                self.assertEqual(self.calculate(), ('', '', INPUT_ERROR))
                self.open_odds()
                self.assertEqual(self.text_of('lblOddsError'), INPUT_ERROR)
                self.idle()

    def test_address_follows_the_duel_type(self):
        self.open(link(WORKED, 1))
        self.find('fire3').click()
        self.wait_until(lambda: 'kind=mixed' in self.script('return location.search'),
                        what='the link to a mixed duel')

    def test_dice_of_a_duel(self):
        """Each move throws its own dice: a long duel shows most of the 36 pairs."""
        # Armour no hit gets through: 101 moves, each with both players' dice.
        self.open(link(['999', '1', '1', '999', '999', '1', '1', '999'], 2))
        log1, log2, _ = self.calculate()
        dice1 = [entry.split('(')[1][0] for entry in log1.split(' | ')]
        dice2 = [entry.split('(')[1][0] for entry in log2.split(' | ')]
        self.assertEqual(len(dice1), 101)
        pairs = set(zip(dice1, dice2))
        self.assertGreaterEqual(len(pairs), 24, f'{len(pairs)} pairs of dice in 101 moves')

    # ---- odds that arrive late ----

    def test_late_odds(self):
        """Odds for changed fields are dropped; after help they wait; the last click wins."""
        self.open(link(WORKED, 2))
        self.script('''
            document.getElementById('btnOdds').click();
            const field = document.getElementById('edt1');
            field.value = '21';''')
        self.odds_worked_out()
        time.sleep(0.3)
        self.assertFalse(self.shown('OddsPanel'))

        self.open(link(WORKED, 2))
        self.script('''
            document.getElementById('btnOdds').click();
            document.getElementById('ForHelp').click();''')
        self.odds_worked_out()
        self.assertTrue(self.shown('HelpPanel'))
        self.assertFalse(self.shown('OddsPanel'))
        self.assertEqual(self.script('return document.activeElement.id'), 'HelpPanel')
        actions(self.browser).send_keys(Keys.ESCAPE).perform()
        # Kept: the next click shows them at once (in the page's own turn of
        # its tasks, without the worker).
        self.assertTrue(self.browser.execute_async_script('''
            const done = arguments[0];
            document.getElementById('btnOdds').click();
            setTimeout(() => done(!document.getElementById('OddsPanel').hidden), 0);'''))
        self.assertEqual(self.text_of('valOddsPlayer1'), '26,5 %')

        # "Рассчитать дуэль" moves on from the odds too: they do not open over the logs.
        self.open(link(WORKED, 2))
        self.script('''
            document.getElementById('btnOdds').click();
            document.getElementById('btn1').click();''')
        self.odds_worked_out()
        # The logs come once the journal has kept them.
        self.wait_until(lambda: self.text_of('edt7'), what='the logs')
        time.sleep(0.3)
        self.assertFalse(self.shown('OddsPanel'))

        self.open(link(WORKED, 2))
        self.script('''
            const field = document.getElementById('edt4');
            document.getElementById('btnOdds').click();
            field.value = '5';
            document.getElementById('btnOdds').click();
            field.value = '6';''')
        self.wait_until(lambda: self.shown('OddsPanel'), what='the latest odds')
        latest = window_texts('--odds', '2', '20', '4', '4', '3', '6', '4', '4', '3')
        self.assertEqual(self.text_of('valOddsPlayer1'), latest['valOddsPlayer1'])
        self.odds_worked_out()

    # ---- overlays and the keyboard ----

    def test_overlays_by_keyboard(self):
        """Overlays take the focus, Escape and "Вернуться" close them and give the focus back."""
        self.open(link(WORKED, 2))
        for opener, panel, closer in [('ForHelp', 'HelpPanel', 'ForHelpClose'),
                                      ('btn3', 'AboutPanel', 'ForAboutClose'),
                                      ('btnOdds', 'OddsPanel', 'ForOddsClose')]:
            with self.subTest(panel=panel):
                self.script('document.getElementById(arguments[0]).focus()', opener)
                actions(self.browser).send_keys(Keys.ENTER).perform()
                self.wait_until(lambda: self.shown(panel), what=panel)
                self.assertEqual(self.script('return document.activeElement.id'), panel)
                self.assertFalse(self.shown('btn1'))  # the overlay stands in for the window
                actions(self.browser).send_keys(Keys.ESCAPE).perform()
                self.assertFalse(self.shown(panel))
                self.assertEqual(self.script('return document.activeElement.id'), opener)
                self.script('document.getElementById(arguments[0]).focus()', opener)
                actions(self.browser).send_keys(Keys.SPACE).perform()
                self.wait_until(lambda: self.shown(panel), what=panel)
                self.find(closer).click()
                self.assertFalse(self.shown(panel))
                self.assertEqual(self.script('return document.activeElement.id'), opener)
        # The link opens the site in a new tab, and the About overlay stays.
        about = self.find('Tarnhollow')
        self.assertEqual(about.get_attribute('href'), 'http://tarnhollow.ru/')
        self.assertEqual(about.get_attribute('target'), '_blank')
        # The results are announced when they change.
        for name in ['edt7', 'edt8', 'edt9']:
            self.assertEqual(self.find(name).get_attribute('aria-live'), 'polite')
        self.assertEqual(self.find('copied').get_attribute('role'), 'status')

    def test_copying(self):
        """Each log, and both as two lines, as they are pasted into a forum post."""
        needs_devtools(self, 'reading the clipboard back')
        self.open(link(WORKED, 2))
        log1, log2, _ = self.calculate()
        read = 'navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))'
        for button, expected in [('copyLog1', log1), ('copyLog2', log2),
                                 ('copyBoth', log1 + '\n' + log2)]:
            with self.subTest(button=button):
                self.find(button).click()
                self.wait_until(lambda: self.text_of('copied') == 'Скопировано', what='the copy')
                self.assertEqual(self.browser.execute_async_script(read), expected)

    # ---- the verifiable duel ----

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

    def test_verifiable_duel(self):
        """A verifiable duel as its players go through it: the keeper fills in the duel,
        starts it and posts the duel and its fingerprint, the players type their words, the
        keeper plays it and posts it; the link opens the duel, played again, in a fresh
        browser; the post checks out alone and in its thread, here and on Linux, and an edited
        one does not; bad input gets one line."""
        verify = [str(NATIVE / 'tools/verify-post')]
        played = 'Дуэль сыграна: журналы — в окне, пост для форума — ниже.'
        self.open(link(WORKED, 2), width=360)
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.find('btnNewSecret').click()
        self.wait_until(lambda: self.find('edtFingerprint').get_property('value'),
                        what='a fingerprint')
        secret = self.find('edtSecret').get_property('value')
        fingerprint = self.find('edtFingerprint').get_property('value')
        self.assertRegex(secret, '^[0-9a-f]{32}$')
        self.assertRegex(fingerprint, '^QV3-[0-9a-f]{64}$')
        announcement = self.find('memPost').get_property('value')
        self.assertEqual(announcement, 'Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 '
                                       'против 22 4 4 3; отпечаток: ' + fingerprint)
        self.find('btnCopyFingerprint').click()
        if self.browser.has_cdp:
            read = 'navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))'
            self.wait_until(lambda: self.verify_status() == 'Скопировано', what='the copy')
            self.assertEqual(self.browser.execute_async_script(read), fingerprint)
        # The address may be posted with the fingerprint: it must not hold the secret.
        self.wait_until(lambda: 'fp=QV3-' in self.script('return location.search'),
                        what='the address')
        self.assertNotIn(secret, self.script('return location.search'))

        # The players' words, typed; then the keeper plays the duel.
        self.find('edtWord1').send_keys('fox')
        self.find('edtWord2').send_keys('grey owl')
        self.find('btnPlayVerified').click()
        self.wait_until(lambda: self.verify_status() == played, what='the duel')
        post = self.find('memPost').get_property('value')
        lines = post.split('\n')
        self.assertEqual(len(lines), 3)
        self.assertIn('слова: «fox», «grey owl»', lines[2])
        self.assertIn('секрет: ' + secret, lines[2])
        self.assertEqual([self.text_of('edt7'), self.text_of('edt8')], lines[:2])
        if self.browser.has_cdp:
            self.find('btnCopyPost').click()
            self.wait_until(lambda: self.verify_status() == 'Скопировано', what='the copy')
            self.assertEqual(self.browser.execute_async_script(read), post)
        checked = subprocess.run(verify + ['check'], input=post, capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        # The page's address never holds the secret, even once the duel is played: the link
        # to the played duel is copied by its own button.
        self.wait_until(lambda: 'w2=grey+owl' in self.script('return location.search'),
                        what='the address with the words')
        self.assertNotIn(secret, self.script('return location.href'))
        self.script('''
            window.copiedText = null;
            const keep = async (text) => { window.copiedText = text; };
            if (navigator.clipboard)
                Object.defineProperty(navigator.clipboard, 'writeText', { value: keep });
            document.execCommand = () => {
                window.copiedText = document.activeElement.value;
                return true;
            };''')
        self.find('btnCopyLink').click()
        self.wait_until(lambda: self.script('return window.copiedText'), what='the link copied')
        address = self.script('return window.copiedText')
        self.assertIn('secret=' + secret, address)
        # Once the duel on the page changes, there is no link to a played duel.
        self.find('ForVerifyClose').click()
        self.find('edt1').send_keys('1')
        self.find('btnVerify').click()
        self.assertTrue(self.find('btnCopyLink').get_property('disabled'))
        self.set_value('edt1', WORKED[0])

        # The secret, revealed, played again with other words: a warning; with the same
        # words again, none.
        self.set_value('edtWord2', 'crow')
        self.find('btnPlayVerified').click()
        self.wait_until(lambda: self.verify_status().startswith(
            'Дуэль сыграна, но этот секрет уже раскрыт в другой дуэли'), what='the warning')
        self.set_value('edtWord2', 'grey owl')
        self.find('btnPlayVerified').click()
        self.wait_until(lambda: self.verify_status() == played, what='the same duel again')
        self.assertEqual(self.find('memPost').get_property('value'), post)

        # The link, opened in a fresh browser, plays the same duel again.
        fresh = start_browser()
        try:
            fresh.set_window_size(1280, 900)
            fresh.get(address)
            WebDriverWait(fresh, 20, poll_frequency=0.05).until(
                lambda _: fresh.execute_script(
                    'return document.getElementById("memPost").value'),
                message='the linked duel was not played')
            script = 'return document.getElementById(arguments[0])'
            self.assertEqual(fresh.execute_script(script + '.value', 'memPost'), post)
            self.assertEqual(fresh.execute_script(script + '.textContent', 'lblVerifyStatus'),
                             played)
        finally:
            fresh.quit()

        # The post, pasted and checked; with one die changed, the move is named.
        self.set_value('memCheck', post)
        self.find('btnCheckPost').click()
        self.wait_until(lambda: self.verify_status().startswith('Пост подлинный'),
                        what='the check')
        self.assertIn('Сравните отпечаток ' + fingerprint[:8] + ' ', self.verify_status())
        self.set_value('memCheck', announcement + '\n\nfox\n\ngrey owl\n\n' + post)
        self.find('btnCheckPost').click()
        self.wait_until(lambda: 'с объявлением ведущего выше' in self.verify_status(),
                        what='the thread checked')
        second = post.index(' | ') + 3
        die = post.index('(', second) + 1
        edited = post[:die] + ('1' if post[die] != '1' else '2') + post[die + 1:]
        self.set_value('memCheck', edited)
        self.find('btnCheckPost').click()
        self.wait_until(lambda: self.verify_status().startswith(
            'Журнал игрока №1 расходится с пересчётом на ходу 2'), what='the edit found')

        # A post played on Linux checks out on the page.
        native = subprocess.run(verify + ['play', 'pistols', '15', '5', '0', '2', '14', '4', '0',
                                          '1', 'lynx', ''], capture_output=True, text=True,
                                check=True).stdout
        self.set_value('memCheck', native)
        self.find('btnCheckPost').click()
        self.wait_until(lambda: self.verify_status().startswith('Пост подлинный'),
                        what='the Linux post checked')

        # Bad input: one line each, and no duel.
        for field, text, expected in [
                ('edtSecret', '0' * 32,
                 'Секрет или дуэль не совпадают с отпечатком: это не тот секрет, не тот тип '
                 'дуэли или не те числа, что были загаданы.'),
                ('edtFingerprint', 'QV1-abc', 'Отпечаток — это «QV3-» и 64 шестнадцатеричные '
                                              'цифры.'),
                ('edtWord1', 'x' * 10000, 'Слово игрока №1 длиннее 64 знаков.'),
                ('edtWord1', 'a\u0000b',
                 'Слово игрока №1 содержит невидимый знак U+0000: сотрите его.'),
                ('edtWord1', 'fox\u200b',
                 'Слово игрока №1 содержит невидимый знак U+200B: сотрите его.'),
                ('edtWord1', 'a\ud800', 'Слово игрока №1 — не текст в кодировке UTF-8.')]:
            with self.subTest(field=field, text=text[:20]):
                self.set_value('edtSecret', secret)
                self.set_value('edtFingerprint', fingerprint)
                self.set_value('edtWord1', 'fox')
                self.set_value(field, text)
                self.script('document.getElementById("lblVerifyStatus").textContent = ""')
                self.find('btnPlayVerified').click()
                self.wait_until(lambda: self.verify_status() == expected, what=expected)
                self.assertEqual(self.find('memPost').get_property('value'), '')

    def test_outcome_colours(self):
        """The legend and the chart draw each outcome in the colour the window draws it in,
        in the light scheme and (where the DevTools protocol can choose it) the dark one."""
        expected = json.loads(subprocess.run(
            [NATIVE / 'tools/window-texts', '--colours'], check=True, capture_output=True,
            env={**os.environ, 'QT_QPA_PLATFORM': 'offscreen'}).stdout)
        rgb = lambda css: 'rgb({}, {}, {})'.format(*(int(css[i:i + 2], 16) for i in (1, 3, 5)))
        schemes = ['light', 'dark'] if self.browser.has_cdp else ['light']
        for scheme in schemes:
            with self.subTest(scheme=scheme):
                if self.browser.has_cdp:
                    self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                        'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
                self.open(link(WORKED, 2))
                self.open_odds()
                self.wait_until(lambda: self.script(
                    'return document.querySelectorAll("#oddsLegend li").length') == 4,
                    what='the legend')
                legend = self.script('''
                    return [...document.querySelectorAll('#oddsLegend li')].map(
                        (item) => getComputedStyle(item, '::before').backgroundColor);''')
                self.assertEqual(legend, [rgb(css) for css in expected[scheme]])
                bars = self.script('''
                    return [0, 1, 2, 3].map((outcome) => {
                        const part = document.querySelector('#OddsChart .outcome-' + outcome);
                        return part ? getComputedStyle(part).fill : null;
                    });''')
                for outcome, fill in enumerate(bars):
                    if fill is not None:
                        self.assertEqual(fill, rgb(expected[scheme][outcome]), outcome)
        if self.browser.has_cdp:
            self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': []})

    def test_verifiable_post_copied_in_parts(self):
        """A post longer than a chat's message is copied one part a press, each within 2,000
        characters, at line ends; the parts pasted back as messages, a poster's name between,
        check on the page; a post that fits is copied whole."""
        self.open(link(['500', '1', '0', '9', '500', '1', '0', '9'], 0), width=360)
        self.script('''
            window.copiedText = null;
            const keep = async (text) => { window.copiedText = text; };
            if (navigator.clipboard)
                Object.defineProperty(navigator.clipboard, 'writeText', { value: keep });
            document.execCommand = () => {
                window.copiedText = document.activeElement.value;
                return true;
            };''')
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.find('btnNewSecret').click()
        self.wait_until(lambda: self.find('memPost').get_property('value'), what='the first post')
        announcement = self.find('memPost').get_property('value')
        self.script("document.getElementById('btnCopyParts').click()")
        self.wait_until(lambda: self.script('return window.copiedText') == announcement,
                        what='the first post copied whole')
        self.assertEqual(self.verify_status(),
                         'Пост умещается в одно сообщение: скопирован целиком.')
        self.find('edtWord1').send_keys('draw')
        self.find('btnPlayVerified').click()
        self.wait_until(lambda: self.find('memPost').get_property('value').count('\n') == 2,
                        what='the duel')
        post = self.find('memPost').get_property('value')
        self.assertGreater(len(post), 2000)
        parts = []
        for expected in ['Скопирована часть 1 из 2', 'Скопирована последняя часть, 2 из 2']:
            self.script('window.copiedText = null')
            self.script("document.getElementById('btnCopyParts').click()")
            self.wait_until(lambda: self.script('return window.copiedText'), what='a part')
            parts.append(self.script('return window.copiedText'))
            self.wait_until(lambda: self.verify_status().startswith(expected),
                            what=expected)
            self.assertLessEqual(len(parts[-1]), 2000)
        self.assertEqual('\n'.join(parts), post)
        chrome = '\nМастер — Сегодня, в 21:16\n'
        self.set_value('memCheck', announcement + chrome + parts[0] + chrome + parts[1])
        self.script("document.getElementById('btnCheckPost').click()")
        self.wait_until(lambda: self.verify_status().startswith('Пост подлинный'),
                        what='the parts checked')
        # The thread with a second result that shows the secret again: one line a result.
        self.set_value('memCheck', announcement + '\n' + post + '\n\n'
                       + post.replace('«draw»', '«drew»'))
        self.script("document.getElementById('btnCheckPost').click()")
        self.wait_until(lambda: self.verify_status().startswith('Результат 1: Пост подлинный'),
                        what='two results checked')
        self.assertIn('\nРезультат 2: Этот секрет уже раскрыт выше', self.verify_status())
        lines = self.script("const s = document.getElementById('lblVerifyStatus');"
                            "return s.getClientRects().length && s.innerText.split('\\n').length")
        self.assertGreaterEqual(lines, 2)
        self.screenshot('verify-two-results')

    def rendered_copy(self, html):
        """The text a reader copies from a forum's page holding `html`: the page opened in
        this browser, all of it selected, the selection's text."""
        page = ('<!DOCTYPE html><html lang="ru"><meta charset="utf-8"><body>' + html
                + '</body></html>')
        with tempfile.NamedTemporaryFile('w', suffix='.html', delete=False,
                                         encoding='utf-8') as file:
            file.write(page)
        try:
            self.browser.get(Path(file.name).as_uri())
            return self.script('''
                const range = document.createRange();
                range.selectNodeContents(document.body);
                const selection = getSelection();
                selection.removeAllRanges();
                selection.addRange(range);
                return selection.toString();''')
        finally:
            os.unlink(file.name)

    def test_forum_threads_check_as_renderers_show_them(self):
        """Threads rendered by real forum renderers (markdown-it as it comes, with line
        breaks, with its typographer; Parse::BBCode with a quoting reply), shown in this
        browser and copied from it, whole and the result alone: genuine ones check, here on
        the page and with verify-post, and the same with one die changed do not."""
        verify = str(NATIVE / 'tools/verify-post')
        duels = [subprocess.run([verify, 'play', *kind], capture_output=True, text=True,
                                check=True).stdout.strip('\n')
                 for kind in (['mixed', *WORKED, 'ворон-клинок', 'owl'],
                              ['pistols', '500', '1', '0', '9', '500', '1', '0', '9', 'тик-так',
                               ''])]

        def tampered(thread):
            lines = thread.split('\n')
            die = lines[-2].index('(', 20) + 1
            lines[-2] = lines[-2][:die] + ('1' if lines[-2][die] != '1' else '2') \
                + lines[-2][die + 1:]
            return '\n'.join(lines)

        def markdown(options, thread, alone=False):
            announcement, result = thread.split('\n\n')
            source = result if alone else (
                '**Мастер** · 17.12.2026 21:02\n\n' + announcement + '\n\n---\n\n'
                + '**Игрок 1**\n\nfox\n\n---\n\n**Мастер** · Сегодня, в 21:16\n\n'
                + result + '\n\n♥ Ответить')
            html = subprocess.run(['node', str(REPO / 'tests/web/render_forum.js'), options],
                                  input=source, capture_output=True, text=True, check=True,
                                  env=dict(os.environ, NODE_PATH='/usr/share/nodejs')).stdout
            return html, result

        def bbcode(thread, alone=False):
            announcement, result = thread.split('\n\n')
            source = result if alone else (
                '[b]Мастер[/b] 17.12.2026 21:02\n' + announcement + '\n\n[b]Мастер[/b] '
                + 'Сегодня, в 21:16\n' + result + '\n\n[b]Игрок 2[/b]\n[quote=Мастер]'
                + result + '[/quote]Поздравляю!')
            html = subprocess.run(['perl', '-MParse::BBCode', '-e',
                                   'binmode STDIN, ":utf8"; binmode STDOUT, ":utf8"; '
                                   'print Parse::BBCode->new->render(join "", <STDIN>)'],
                                  input=source, capture_output=True, text=True,
                                  check=True).stdout
            return html, result

        renderers = {
            'markdown-it': lambda t, alone=False: markdown('{}', t, alone),
            'markdown-it, line breaks': lambda t, alone=False: markdown('{"breaks": true}', t,
                                                                        alone),
            'markdown-it, typographer': lambda t, alone=False: markdown('{"typographer": true}',
                                                                        t, alone),
            'Parse::BBCode': bbcode,
        }
        copies = []
        for name, render in renderers.items():
            for thread in duels:
                for genuine, text in ((True, thread), (False, tampered(thread))):
                    html = render(text)[0]
                    copied = self.rendered_copy(html)
                    alone = self.rendered_copy(render(text, alone=True)[0])
                    for what, paste in (('the thread', copied), ('the result', alone)):
                        checked = subprocess.run([verify, 'check'], input=paste,
                                                 capture_output=True, text=True)
                        self.assertEqual(checked.returncode, 0 if genuine else 1,
                                         f'{name}, {what}, genuine: {genuine}\n{paste}\n'
                                         + checked.stdout)
                    copies.append((genuine, copied))

        # The page's own check gives the same answers.
        self.open(link(WORKED, 2))
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        for genuine, copied in copies[:4]:
            self.set_value('memCheck', copied)
            self.script("document.getElementById('lblVerifyStatus').textContent = ''")
            self.script("document.getElementById('btnCheckPost').click()")
            self.wait_until(lambda: self.verify_status(), what='the check')
            self.assertEqual(self.verify_status().startswith('Пост подлинный'), genuine,
                             self.verify_status())

    def test_verifiable_suggestions_and_links(self):
        """Each "Придумать слово" fills its own player's field and no other; a link with a
        fingerprint and words but no secret fills the overlay and plays nothing."""
        self.open(link(WORKED, 2))
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        word = '^[а-яё]+-[а-яё]+-[а-яё]+-[0-9]{5}$'
        self.find('btnSuggestWord1').click()
        self.wait_until(lambda: self.find('edtWord1').get_property('value'), what='word 1')
        self.assertRegex(self.find('edtWord1').get_property('value'), word)
        self.assertEqual(self.find('edtWord2').get_property('value'), '')
        first = self.find('edtWord1').get_property('value')
        self.find('btnSuggestWord2').click()
        self.wait_until(lambda: self.find('edtWord2').get_property('value'), what='word 2')
        self.assertRegex(self.find('edtWord2').get_property('value'), word)
        self.assertEqual(self.find('edtWord1').get_property('value'), first)

        fingerprint = 'QV3-' + '0' * 64
        self.open(link(WORKED, 2) + '&' + urlencode({'fp': fingerprint, 'w1': 'fox',
                                                     'w2': 'owl'}))
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.assertEqual(self.find('edtFingerprint').get_property('value'), fingerprint)
        self.assertEqual(self.find('edtWord1').get_property('value'), 'fox')
        time.sleep(0.5)
        self.assertEqual(self.find('memPost').get_property('value'), '')
        self.assertNotIn('(', self.text_of('edt7'))  # no log: nothing was played
        self.assertTrue(self.find('btnCopyLink').get_property('disabled'))

    # ---- the journal ----

    def clear_journal(self):
        """Deletes the page's journal (the page lets go of it when asked)."""
        self.browser.execute_async_script('''
            const done = arguments[0];
            const request = indexedDB.deleteDatabase(
                `quorvane-journal ${new URL('.', location.href).pathname}`);
            request.onsuccess = request.onerror = () => done();''')

    def journal_kept(self):
        """The journal's entries as the database holds them: [kind, label, secret], oldest
        first."""
        return self.browser.execute_async_script('''
            const done = arguments[0];
            const request = indexedDB.open(
                `quorvane-journal ${new URL('.', location.href).pathname}`);
            // No journal yet: none is made here.
            request.onupgradeneeded = () => request.transaction.abort();
            request.onsuccess = () => {
                const db = request.result;
                const transaction = db.transaction(['entries', 'lines']);
                const all = transaction.objectStore('entries').index('time').getAll();
                const lines = transaction.objectStore('lines').getAll();
                transaction.oncomplete = () => {
                    db.close();
                    const labels = new Map(lines.result.map((line) => [line.id, line.label]));
                    done(all.result.map((entry) => [entry.kind, labels.get(entry.id),
                                                    entry.secret]));
                };
            };
            request.onerror = () => done([]);''')

    def journal_list(self):
        return self.script("return [...document.querySelectorAll('#lstJournal button')]"
                           ".map((button) => button.textContent)")

    def open_journal(self):
        self.find('btnJournal').click()
        self.wait_until(lambda: self.shown('JournalPanel') and self.text_of('lblJournalStatus'),
                        what='the journal')

    def test_journal_keeps_and_reopens(self):
        """A duel played and a keeper's new secret are kept at once; after a reload the
        journal lists them newest first, the filter finds the pending duel by its label, and
        it opens in the verifiable duel's overlay with its secret, to be played: the pending
        entry becomes the played duel. Copy, delete and delete all (asked first)."""
        self.open(link(WORKED, 2), width=360)
        self.clear_journal()
        log1, log2, _ = self.calculate()
        self.wait_until(lambda: self.journal_kept() == [['played', '', '']],
                        what='the duel kept')
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.find('btnNewSecret').click()
        self.wait_until(lambda: len(self.journal_kept() or []) == 2, what='the secret kept')
        secret = self.find('edtSecret').get_property('value')
        self.assertEqual(self.journal_kept()[1], ['pending', '', secret])

        self.open(link(['1'] * 8, 0), width=360)
        self.open_journal()
        self.assertEqual(self.text_of('lblJournalStatus'), 'Записей: 2, показано: 2.')
        self.assertEqual(len(self.journal_list()), 2)
        self.assertIn(' · Ожидает раскрытия · смешанное оружие: 20 4 4 3 против 22 4 4 3 · QV3-',
                      self.journal_list()[0])
        self.assertIn(' · Сыграна · смешанное оружие: 20 4 4 3 против 22 4 4 3',
                      self.journal_list()[1])
        self.set_value('edtJournalFilter', 'ОЖИДАЕТ')
        self.assertEqual(len(self.journal_list()), 1)
        self.set_value('edtJournalLabel', 'Ветка у мельницы')
        self.find('btnJournalLabel').click()
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Название сохранено.',
                        what=f'the label ({self.text_of("lblJournalStatus")})')
        self.set_value('edtJournalFilter', 'мельниц')
        self.assertEqual(len(self.journal_list()), 1)
        self.find('btnJournalOpen').click()
        self.wait_until(lambda: self.shown('VerifyPanel'),
                        what=f'the pending duel ({self.text_of("lblJournalStatus")})')
        self.assertEqual(self.find('edtSecret').get_property('value'), secret)
        self.assertEqual(self.fields(), WORKED)
        self.assertTrue(self.find('fire3').is_selected())
        self.assertEqual(self.verify_status(), 'Дуэль из журнала ждёт слов игроков: впишите их '
                                               'и нажмите «Сыграть проверяемую дуэль».')

        self.set_value('edtWord1', 'fox')
        self.set_value('edtWord2', 'owl')
        self.find('btnPlayVerified').click()
        self.wait_until(lambda: self.find('memPost').get_property('value'), what='the post')
        post = self.find('memPost').get_property('value')
        checked = subprocess.run([str(NATIVE / 'tools/verify-post'), 'check'], input=post,
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.wait_until(lambda: self.journal_kept()[1] == ['played', 'Ветка у мельницы', secret],
                        what='the pending duel played')
        self.assertEqual(len(self.journal_kept()), 2)

        self.find('ForVerifyClose').click()
        self.open_journal()
        self.set_value('edtJournalFilter', '')
        self.assertIn('Проверяемая сыграна', self.journal_list()[0])
        if self.browser.has_cdp:
            self.find('btnJournalCopy').click()
            read = 'navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))'
            self.wait_until(lambda: self.browser.execute_async_script(read) == post,
                            what='the post copied')
        self.script("document.querySelectorAll('#lstJournal button')[1].click()")
        self.find('btnJournalOpen').click()
        self.wait_until(lambda: self.text_of('edt7') == log1, what='the duel opened')
        self.assertEqual(self.text_of('edt8'), log2)
        self.assertFalse(self.shown('JournalPanel'))

        self.open_journal()
        self.find('btnJournalDelete').click()
        self.wait_until(lambda: len(self.journal_kept()) == 1, what='one deleted')
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Запись удалена.',
                        what='the deletion said')
        self.find('btnJournalDeleteAll').click()
        self.assertIn('Нажмите «Удалить всё» ещё раз', self.text_of('lblJournalStatus'))
        self.assertEqual(len(self.journal_kept()), 1)
        self.find('btnJournalDeleteAll').click()
        self.wait_until(lambda: self.journal_kept() == [], what='all deleted')
        self.assertEqual(self.text_of('lblJournalStatus'), 'Журнал очищен.')

    def import_file(self, text):
        """Gives "Импорт…" a file holding `text`, as the file dialog would; returns the status
        line that follows."""
        self.script('''
            document.getElementById('lblJournalStatus').textContent = '';
            const files = new DataTransfer();
            files.items.add(new File([arguments[0]], 'journal.txt', { type: 'text/plain' }));
            const input = document.getElementById('journalFile');
            input.files = files.files;
            input.dispatchEvent(new Event('change'));''', text)
        self.wait_until(lambda: self.text_of('lblJournalStatus'), what='the import')
        return self.text_of('lblJournalStatus')

    def test_journal_import_and_own_word(self):
        """An export file is merged without duplicates, and a bad one changes nothing; a
        player's word for a fingerprint opened from a link is kept, and the keeper's post is
        said to hold it."""
        verify = [str(NATIVE / 'tools/verify-post')]
        first, _, *result = subprocess.run(
            verify + ['play', 'mixed', *WORKED, 'fox', 'owl'], capture_output=True, text=True,
            check=True).stdout.split('\n')
        fingerprint = first.split('отпечаток: ')[1]
        self.open(link(WORKED, 2) + '&' + urlencode({'fp': fingerprint}))
        self.clear_journal()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.set_value('edtWord2', 'owl')
        self.script("document.getElementById('edtWord2')"
                    ".dispatchEvent(new Event('change', { bubbles: true }))")
        self.wait_until(lambda: self.journal_kept() == [['word', '', '']], what='the word kept')
        self.set_value('memCheck', first + '\n\n' + '\n'.join(result))
        self.find('btnCheckPost').click()
        self.wait_until(lambda: 'Ваше слово и отпечаток совпадают с записанными '
                        in self.verify_status(), what='the own word recognised')
        self.find('ForVerifyClose').click()

        line = '\t'.join(['0123456789abcdef0123456789abcdef', 'played', '1797400000000',
                          'mixed', *WORKED,
                          '20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | '
                          'убит: поражение;',
                          '22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);',
                          '', 'Ветка у мельницы', '', '', '', ''])
        good = f'Quorvane journal\t1\n{line}\nend\t1\n'
        self.open_journal()
        self.assertEqual(self.import_file(good),
                         'Из файла добавлено записей: 1; уже были в журнале: 0.')
        self.assertEqual(self.import_file(good),
                         'Из файла добавлено записей: 0; уже были в журнале: 1.')
        kept = self.journal_kept()
        self.assertEqual(len(kept), 2)
        for bad, error in [
                (good.replace('journal\t1', 'journal\t7'),
                 'Журнал записан более новой версией программы (формат 7, а эта читает до 1): '
                 'обновите программу.'),
                (good[:-8], 'Файл журнала обрезан: в нём нет последней строки «end».'),
                ('<html>', 'Это не файл журнала Quorvane.')]:
            self.assertEqual(self.import_file(bad), error)
            self.assertEqual(self.journal_kept(), kept)
        self.assertIn('Ветка у мельницы', self.journal_list()[1])

        # A file whose bytes are not UTF-8, and one over the size limit.
        self.assertEqual(self.import_bytes([0x51, 0xff, 0x0a]),
                         'Файл журнала повреждён: в нём есть байты, которые не складываются в '
                         'текст UTF-8.')
        self.assertEqual(self.import_bytes(64 * 1024 * 1024 + 1),
                         'Файл больше 64 МБ: журнал такого размера не читается.')
        self.assertEqual(self.journal_kept(), kept)

    def test_journal_import_never_replaces_a_pending_duel_with_another(self):
        """A keeper's pending duel, exported, doctored into a "played" entry with other logs
        under its id and imported: the journal keeps its secret and says so."""
        self.open(link(WORKED, 2))
        self.clear_journal()
        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.find('btnNewSecret').click()
        self.wait_until(lambda: len(self.journal_kept() or []) == 1, what='the secret kept')
        kept = self.journal_kept()
        line = self.browser.execute_async_script(f'''
            const done = arguments[0];
            const request = indexedDB.open({self.JOURNAL_DB});
            request.onsuccess = () => {{
                const lines = request.result.transaction('lines').objectStore('lines').getAll();
                lines.onsuccess = () => {{
                    request.result.close();
                    done(lines.result[0].line);
                }};
            }};''')
        fields = line.split('\t')
        self.assertEqual(fields[1], 'pending')
        for doctored in (['played'] + fields[2:12] + ['', ''] + fields[14:],
                         ['played'] + fields[2:12] + ['1(1);', '1(1);'] + fields[14:]):
            forged = '\t'.join([fields[0]] + doctored)
            self.find('ForVerifyClose').click()
            self.open_journal()
            self.assertEqual(self.import_file(f'Quorvane journal\t1\n{forged}\nend\t1\n'),
                             'Из файла добавлено записей: 0; уже были в журнале: 0. Не приняты, '
                             'потому что журнал хранит под тем же номером другую запись: 1.')
            self.assertEqual(self.journal_kept(), kept)
            self.find('ForJournalClose').click()
            self.find('btnVerify').click()

    def import_bytes(self, content):
        """Gives "Импорт…" a file of these bytes (a list), or of this many zero bytes."""
        self.script('''
            document.getElementById('lblJournalStatus').textContent = '';
            const content = arguments[0];
            const bytes = typeof content === 'number' ? new Uint8Array(content)
                : new Uint8Array(content);
            const files = new DataTransfer();
            files.items.add(new File([bytes], 'journal.txt', { type: 'text/plain' }));
            const input = document.getElementById('journalFile');
            input.files = files.files;
            input.dispatchEvent(new Event('change'));''', content)
        self.wait_until(lambda: self.text_of('lblJournalStatus'), what='the import')
        return self.text_of('lblJournalStatus')

    def test_journal_in_two_tabs(self):
        """Two pages of the site (this one and another in a frame, each with its own
        connection to the journal) playing duels at once both keep them all."""
        self.open(link(WORKED, 2))
        self.clear_journal()
        self.script('''
            const frame = document.createElement('iframe');
            frame.id = 'otherTab';
            frame.src = location.href;
            document.body.append(frame);''')
        # The other page is ready once its first duel is shown.
        other = "document.getElementById('otherTab').contentDocument"
        self.wait_until(lambda: self.script(f"return {other}?.readyState === 'complete'"
                                            f" && {other}.getElementById('btn1') !== null"),
                        what='the other page')
        self.script(f"{other}.getElementById('btn1').click()")
        self.wait_until(lambda: '(' in self.script(f"return {other}.getElementById('edt7')"
                                                   ".textContent"),
                        what="the other page's first duel")
        self.wait_until(lambda: self.journal_kept(), what="the other page's first duel kept")
        self.clear_journal()
        # Both at once, round by round (a click before a page's last duel is answered
        # would replace that duel, by design).
        for played in (2, 4, 6):
            self.script('''
                for (const page of [document, document.getElementById('otherTab').contentDocument])
                    page.getElementById('btn1').click();''')
            self.wait_until(lambda: len(self.journal_kept() or []) == played,
                            what=f'{played} duels kept')
        self.open_journal()
        self.assertEqual(self.text_of('lblJournalStatus'), 'Записей: 6, показано: 6.')
        self.find('ForJournalClose').click()

        # The other page writes: this one's list, opened again, shows it.
        self.script(f"{other}.getElementById('btn1').click()")
        self.wait_until(lambda: len(self.journal_kept()) == 7, what='the seventh duel kept')
        # (opened by a script: the other page's duel scrolls this one smoothly)
        self.script("document.getElementById('btnJournal').click()")
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Записей: 7, показано: 7.',
                        what="the other page's duel listed")
        self.find('ForJournalClose').click()

        # The other page deletes the journal under this one, which goes on keeping.
        self.browser.execute_async_script(f'''
            const done = arguments[0];
            const other = document.getElementById('otherTab').contentWindow;
            const request = other.indexedDB.deleteDatabase({self.JOURNAL_DB});
            request.onsuccess = request.onerror = () => done();''')
        self.script("document.getElementById('btn1').click()")
        self.wait_until(lambda: len(self.journal_kept() or []) == 1, what='a duel kept anew')
        self.script("document.getElementById('btnJournal').click()")
        self.wait_until(lambda: self.text_of('lblJournalStatus'), what='the journal')
        self.assertEqual(self.text_of('lblJournalStatus'), 'Записей: 1, показано: 1.')

    JOURNAL_DB = "`quorvane-journal ${new URL('.', location.href).pathname}`"

    def watch_writes_at_show(self, element_id):
        """Starts watching `element_id` frame by frame; the first frame that shows a text in
        it notes how many of the page's journal writes had committed by then
        (window.writesAtShow; see test_journal_nothing_shown_before_it_is_kept)."""
        self.script('''
            const element = document.getElementById(arguments[0]);
            window.writesAtShow = null;
            const look = () => {
                if (element.value ?? element.textContent)
                    window.writesAtShow = window.writesDone;
                else
                    requestAnimationFrame(look);
            };
            requestAnimationFrame(look);''', element_id)

    def shown_after_writes(self, element_id, click):
        self.watch_writes_at_show(element_id)
        self.find(click).click()
        self.wait_until(lambda: self.script('return window.writesAtShow') is not None,
                        what=f'{element_id} shown')
        return self.script('return window.writesAtShow')

    def test_journal_nothing_shown_before_it_is_kept(self):
        """A duel's logs, a new secret's first post and a verifiable duel's post are first
        painted once their write has committed, and every write asks for strict
        durability."""
        self.open(link(WORKED, 2), width=360)
        self.clear_journal()
        self.script('''
            window.durabilities = [];
            window.writesDone = 0;
            const transaction = IDBDatabase.prototype.transaction;
            IDBDatabase.prototype.transaction = function (stores, mode, options) {
                const made = transaction.apply(this, arguments);
                if (mode === 'readwrite') {
                    window.durabilities.push(options?.durability ?? 'default');
                    made.addEventListener('complete', () => ++window.writesDone);
                }
                return made;
            };''')
        self.script("document.getElementById('edt7').textContent = ''")
        self.assertEqual(self.shown_after_writes('edt7', 'btn1'), 1)
        self.settle()  # the logs glide into view

        self.find('btnVerify').click()
        self.wait_until(lambda: self.shown('VerifyPanel'), what='the overlay')
        self.assertEqual(self.shown_after_writes('memPost', 'btnNewSecret'), 2)

        self.set_value('edtWord1', 'fox')
        self.script("document.getElementById('memPost').value = ''")
        self.assertEqual(self.shown_after_writes('memPost', 'btnPlayVerified'), 3)
        self.assertEqual([kind for kind, _, _ in self.journal_kept()],
                         ['played', 'played'])
        self.assertEqual(self.script('return window.durabilities'), ['strict'] * 3)

    def test_journal_out_of_room_says_so_under_the_duel(self):
        """A write the browser refuses for want of room: the duel is shown all the same, and
        the line under it says that the journal did not keep it and why, blaming no
        setting."""
        self.open(link(WORKED, 2), width=360)
        self.script('''
            IDBObjectStore.prototype.put = function () {
                throw new DOMException('no room', 'QuotaExceededError');
            };''')
        self.calculate()
        self.wait_until(lambda: self.text_of('copied'), what='the line under the duel')
        self.assertEqual(self.text_of('copied'),
                         'Журнал этого не сохранил: Место, которое браузер отвёл этой '
                         'странице, занято: удалите старые записи журнала или экспортируйте их '
                         'в файл.')
        self.assertIn('(', self.text_of('edt7'))

    def listed_ids(self):
        return self.script("return [...document.querySelectorAll('#lstJournal button')]"
                           ".map((button) => button.dataset.id)")

    def kept_ids(self):
        return self.browser.execute_async_script(f'''
            const done = arguments[0];
            const request = indexedDB.open({self.JOURNAL_DB});
            request.onsuccess = () => {{
                const db = request.result;
                const keys = db.transaction('entries').objectStore('entries').getAllKeys();
                keys.onsuccess = () => {{
                    db.close();
                    done(keys.result);
                }};
            }};''')

    def test_journal_deletes_the_chosen_entry_and_no_other(self):
        """Of three duels, the second one chosen in the list is deleted, and only it."""
        self.open(link(WORKED, 2))
        self.clear_journal()
        for count in range(1, 4):
            self.calculate()
            self.wait_until(lambda: len(self.journal_kept()) == count, what='the duel kept')
        self.open_journal()
        self.wait_until(lambda: len(self.listed_ids()) == 3, what='the list')
        listed = self.listed_ids()
        self.script("document.querySelectorAll('#lstJournal button')[1].click()")
        self.find('btnJournalDelete').click()
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Запись удалена.',
                        what='the entry deleted')
        self.assertEqual(sorted(self.kept_ids()), sorted([listed[0], listed[2]]))
        self.assertEqual(self.listed_ids(), [listed[0], listed[2]])

    def test_journal_past_its_limit_drops_the_oldest_played_duels_only(self):
        """A journal of 10,000 played duels, a pending duel and a word older than all of
        them: one more duel drops the oldest played one, and nothing else."""
        self.open(link(WORKED, 2))
        self.clear_journal()
        self.browser.execute_async_script(f'''
            const done = arguments[0];
            const request = indexedDB.open({self.JOURNAL_DB}, 1);
            request.onupgradeneeded = () => {{
                const db = request.result;
                const entries = db.createObjectStore('entries', {{ keyPath: 'id' }});
                entries.createIndex('time', 'time');
                entries.createIndex('newest', 'newest');
                entries.createIndex('kind', 'kind');
                entries.createIndex('secret', 'secret');
                db.createObjectStore('lines', {{ keyPath: 'id' }});
            }};
            request.onsuccess = () => {{
                const db = request.result;
                const transaction = db.transaction(['entries', 'lines'], 'readwrite');
                const put = (id, kind, time) => {{
                    transaction.objectStore('entries').put(
                        {{ id, kind, time, newest: -time, secret: '', search: '' }});
                    transaction.objectStore('lines').put({{ id, line: '', title: id, label: '' }});
                }};
                put('old-pending', 'pending', 1);
                put('old-word', 'word', 2);
                for (let i = 0; i < 10000; ++i)
                    put(`played-${{i}}`, 'played', 1000 + i);
                transaction.oncomplete = () => {{
                    db.close();
                    done();
                }};
            }};''')
        self.calculate()
        self.wait_until(lambda: 'played-0' not in self.kept_ids(), what='the oldest dropped')
        kept = set(self.kept_ids())
        self.assertEqual(len(kept), 10002)
        self.assertIn('old-pending', kept)
        self.assertIn('old-word', kept)
        self.assertNotIn('played-0', kept)
        self.assertIn('played-1', kept)

    def record_texts(self, element_id):
        """Starts keeping every text `element_id` shows, frame by frame."""
        self.script('''
            const element = document.getElementById(arguments[0]);
            window.seen = [];
            const look = () => {
                if (window.seen.at(-1) !== element.textContent)
                    window.seen.push(element.textContent);
                requestAnimationFrame(look);
            };
            look();''', element_id)

    def test_live_regions_speak_again(self):
        """The same input error twice, or a second copy, is shown anew, not left as it was."""
        self.open(link(['0'] * 8, 0))
        self.calculate()
        self.record_texts('edt9')
        self.find('btn1').click()
        self.wait_until(lambda: self.script('return window.seen.length') >= 3,
                        what='the input error written anew')
        self.assertEqual(self.script('return window.seen'), [INPUT_ERROR, '', INPUT_ERROR])

        self.open(link(WORKED, 2))
        self.calculate()
        self.find('copyLog1').click()
        self.wait_until(lambda: self.text_of('copied') == 'Скопировано', what='the copy')
        self.record_texts('copied')
        time.sleep(2)
        self.find('copyLog1').click()
        self.wait_until(lambda: self.script('return window.seen.length') >= 3,
                        what='the copy status written anew')
        self.assertEqual(self.script('return window.seen.slice(0, 3)'),
                         ['Скопировано', '', 'Скопировано'])
        # The first copy's timer does not clear the second copy's status early.
        time.sleep(1.5)
        self.assertEqual(self.text_of('copied'), 'Скопировано')

    def test_failed_copy(self):
        """A copy that did not work says so."""
        self.open(link(WORKED, 2))
        self.calculate()
        self.script('''
            navigator.clipboard.writeText = () => Promise.reject(new Error('denied'));
            document.execCommand = () => false;''')
        self.find('copyBoth').click()
        self.wait_until(lambda: self.text_of('copied'), what='the copy status')
        self.assertEqual(self.text_of('copied'), 'Не удалось скопировать')

    # ---- phones ----

    def in_view(self, element_id):
        return self.script('''
            const box = document.getElementById(arguments[0]).getBoundingClientRect();
            return box.top >= -1 && box.bottom <= window.innerHeight + 1;  // whole pixels''', element_id)

    def test_results_come_into_view(self):
        """On a phone the logs, or the input error, are in view after a tap on the button."""
        # (Less motion can be asked for through the DevTools protocol only.)
        # A phone's screen, then what is left of it with the on-screen keyboard up.
        motions = ['no-preference', 'reduce'] if self.browser.has_cdp else ['no-preference']
        screens = [(width, 740) for width in NARROW] + [(width, 420) for width in NARROW]
        for width, height in screens:
            for motion in motions:
                with self.subTest(width=width, height=height, motion=motion):
                    if self.browser.has_cdp:
                        self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                            'features': [{'name': 'prefers-reduced-motion', 'value': motion}]})
                    self.browser.set_window_size(width, height)
                    self.browser.get(self.site.url + link(WORKED, 2))
                    self.assertFalse(self.in_view('edt7'))
                    self.find('btn1').click()
                    # Both logs, or where they are more than the screen holds, the first.
                    self.wait_until(lambda: self.in_view('edt7') and (
                        self.in_view('edt8') or height < 740), what='the logs in view')
                    self.assertEqual(self.script('return document.activeElement.id'), 'btn1')
                    self.script('window.scrollTo(0, 0)')
                    self.find('edt1').clear()
                    self.find('btn1').click()
                    self.wait_until(lambda: self.in_view('edt9'), what='the input error in view')
        if self.browser.has_cdp:
            self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': []})

    def test_keyboard_for_letters(self):
        """Fields bring up digits; a tap gives letters and signs and takes the focus back."""
        self.open(link(WORKED, 2), 360)
        modes = 'return ["edt1", "edt11"].map((id) => document.getElementById(id).inputMode)'
        self.assertEqual(self.script(modes), ['numeric', 'numeric'])
        self.find('edt11').click()
        self.find('lettersKeyboard').click()
        self.assertEqual(self.script(modes), ['text', 'text'])
        self.assertEqual(self.find('lettersKeyboard').get_attribute('aria-pressed'), 'true')
        self.assertEqual(self.script('return document.activeElement.id'), 'edt11')
        self.find('edt11').send_keys(Keys.CONTROL, 'a')
        self.find('edt11').send_keys('$1F')
        self.assertEqual(self.calculate()[2], '')
        self.find('lettersKeyboard').click()
        self.assertEqual(self.script(modes), ['numeric', 'numeric'])
        # Not on a wide screen with a mouse.
        self.open(link(WORKED, 2), 1280)
        self.assertFalse(self.shown('lettersKeyboard'))

    # ---- the chart ----

    def test_chart_stays_within_its_plot(self):
        """Every bar stands on the axis and below the chart's top, in every duel type."""
        for kind, fields in [(2, WORKED), (0, ['5', '3', '0', '0', '5', '3', '0', '0']),
                             (1, ['999', '0', '1', '0', '999', '0', '1', '0']),
                             (2, ['30', '30', '1', '0', '30', '1', '30', '0'])]:
            with self.subTest(kind=kind, fields=fields):
                self.open(link(fields, kind))
                self.open_odds()
                # (drawn once the chart has its width on the screen)
                self.wait_until(lambda: self.script(
                    'return document.querySelector("#OddsChart line.axis") !== null'),
                    what='the chart')
                problems = self.script('''
                    const svg = document.getElementById('OddsChart');
                    const axis = svg.querySelector('line.axis');
                    const bottom = Number(axis.getAttribute('y1'));
                    const top = 10; // the plot's top edge: the chart's top percentage
                    const problems = [];
                    const stacks = new Map();
                    for (const bar of svg.querySelectorAll('rect')) {
                        const y = Number(bar.getAttribute('y'));
                        const height = Number(bar.getAttribute('height'));
                        const x = bar.getAttribute('x');
                        if (y + height > bottom + 0.01)
                            problems.push('below the axis at x ' + x);
                        stacks.set(x, Math.min(stacks.get(x) ?? bottom, y));
                    }
                    const highest = Math.min(...stacks.values());
                    if (highest < top - 0.01)
                        problems.push('above the top: ' + highest);
                    if (stacks.size === 0)
                        problems.push('no bars');
                    return problems;''')
                self.assertEqual(problems, [])

    # ---- layout ----

    def layout_problems(self, narrow):
        return self.script('''
            const narrow = arguments[0];
            const width = document.documentElement.clientWidth;
            const problems = [];
            const name = (e) => e.id || e.className || e.tagName;
            if (document.documentElement.scrollWidth > width)
                problems.push('the page scrolls sideways: '
                              + document.documentElement.scrollWidth);
            for (const e of document.querySelectorAll('body *')) {
                const box = e.getBoundingClientRect();
                if (box.width === 0 || e.closest('[hidden], .visually-hidden, svg'))
                    continue;
                if (box.right > width + 0.5 || box.left < -0.5)
                    problems.push(name(e) + ' reaches outside the screen');
                if (!e.matches('input') && e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1
                    && getComputedStyle(e).overflowX === 'visible')
                    problems.push(name(e) + ' has text wider than itself');
                if (!narrow)
                    continue;
                const target = e.matches('button, input[type=text], a') ? e
                    : e.matches('input[type=radio]') ? e.closest('label') : null;
                if (target) {
                    const area = target.getBoundingClientRect();
                    if (area.width < 44 || area.height < 44)
                        problems.push(name(e) + ' is a small target: '
                                      + area.width + ' x ' + area.height);
                }
                const size = parseFloat(getComputedStyle(e).fontSize);
                const ownText = [...e.childNodes].some(
                    (n) => n.nodeType === 3 && n.textContent.trim());
                if ((ownText || e.matches('input')) && size < 16)
                    problems.push(name(e) + ' has text of ' + size + ' px');
            }
            return problems;''', narrow)

    def test_layout(self):
        """No sideways scrolling, tap targets of 44 px and text of 16 px on phones."""
        long_duel = link(['999', '1', '1', '999', '999', '1', '1', '999'], 2)
        for width in NARROW + [1280]:
            with self.subTest(width=width):
                self.open(long_duel, width)
                self.calculate()  # 101 moves: the longest logs there are
                self.assertEqual(self.layout_problems(width in NARROW), [])
                self.screenshot(f'window-{width}')
                for opener, panel in [('btnOdds', 'OddsPanel'), ('ForHelp', 'HelpPanel'),
                                      ('btn3', 'AboutPanel'), ('btnVerify', 'VerifyPanel'),
                                      ('btnJournal', 'JournalPanel')]:
                    self.find(opener).click()
                    self.wait_until(lambda: self.shown(panel), what=panel)
                    if panel == 'AboutPanel':
                        self.wait_until(lambda: self.script(
                            'return document.getElementById("AboutImg").complete'))
                    self.assertEqual(self.layout_problems(width in NARROW), [], panel)
                    self.screenshot(f'{panel}-{width}')
                    actions(self.browser).send_keys(Keys.ESCAPE).perform()

    # ---- accessibility ----

    def axe_violations(self):
        self.script(AXE.read_text(encoding='utf-8'))
        return self.browser.execute_async_script('''
            const done = arguments[0];
            const rules = {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']};
            axe.run(document, {runOnly: rules})
                .then((result) => done(result.violations.map((v) =>
                    v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))),
                      (error) => done(['axe failed: ' + error]));''')

    def test_axe(self):
        """axe-core finds no WCAG 2.1 A or AA violation, light or dark, on any view."""
        schemes = [(360, 'light'), (1280, 'light')]
        if self.browser.has_cdp:
            schemes.append((360, 'dark'))
        else:
            print(f'\n  {engines.NAMES[ENGINE]}: the dark scheme is checked in Chromium only'
                  ' (choosing it needs the DevTools protocol)', file=sys.stderr)
        for width, scheme in schemes:
            if self.browser.has_cdp:
                self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                    'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
            self.open(link(WORKED, 2), width)
            self.calculate()
            with self.subTest(width=width, scheme=scheme, view='window'):
                self.assertEqual(self.axe_violations(), [])
            for opener, panel in [('btnOdds', 'OddsPanel'), ('ForHelp', 'HelpPanel'),
                                  ('btn3', 'AboutPanel'), ('btnVerify', 'VerifyPanel'),
                                  ('btnJournal', 'JournalPanel')]:
                with self.subTest(width=width, scheme=scheme, view=panel):
                    self.find(opener).click()
                    self.wait_until(lambda: self.shown(panel), what=panel)
                    if panel == 'JournalPanel':  # the duel above, listed
                        self.wait_until(lambda: self.journal_list(), what='the journal')
                    self.assertEqual(self.axe_violations(), [])
                    actions(self.browser).send_keys(Keys.ESCAPE).perform()
        if self.browser.has_cdp:
            self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': []})


class OfflineTest(unittest.TestCase):
    """After one visit the page opens and calculates with the server gone."""

    def test_offline(self):
        site = Site(SITE)
        browser = start_browser()
        try:
            browser.get(site.url + link(WORKED, 2))
            browser.execute_async_script(
                'navigator.serviceWorker.ready.then(() => arguments[0]())')
            WebDriverWait(browser, 20).until(lambda b: b.execute_script(
                'return navigator.serviceWorker.controller !== null'),
                message='the service worker did not take over')
            caches = browser.execute_async_script(
                'caches.keys().then(arguments[0], () => arguments[0]([]))')
            self.assertIn(f'quorvane {site.url} ', ' '.join(caches))
            site.stop()
            browser.get(site.url + link(WORKED, 2))
            WebDriverWait(browser, 20).until(
                lambda b: b.find_element(By.ID, 'btn1').is_displayed())
            browser.find_element(By.ID, 'btn1').click()
            WebDriverWait(browser, 20).until(
                lambda b: b.find_element(By.ID, 'edt7').text not in ('', NOT_YET),
                message='no duel offline')
            self.assertFalse(browser.find_element(By.ID, 'engineFailed').is_displayed())
            browser.find_element(By.ID, 'btn3').click()
            WebDriverWait(browser, 20).until(lambda b: b.execute_script(
                'const picture = document.getElementById("AboutImg");'
                ' return picture.complete && picture.naturalWidth'),
                message='no About picture offline')
        finally:
            browser.quit()


class BrokenSiteTest(unittest.TestCase):
    """A site whose engine cannot be loaded says so in one line, with no dead buttons."""

    def test_missing_engine(self):
        for missing in ['quorvane-engine.wasm', 'quorvane-engine.js']:
            with self.subTest(missing=missing), tempfile.TemporaryDirectory() as folder:
                shutil.copytree(SITE, folder, dirs_exist_ok=True)
                (Path(folder) / missing).unlink()
                (Path(folder) / 'sw.js').unlink()
                site = Site(folder)
                browser = start_browser()
                try:
                    browser.get(site.url)
                    WebDriverWait(browser, 20).until(
                        lambda b: b.find_element(By.ID, 'engineFailed').is_displayed(),
                        message='no word of the missing engine')
                    self.assertEqual(browser.find_element(By.ID, 'engineFailed').text,
                                     'Не удалось загрузить расчёт дуэлей. Обновите страницу.')
                    for button in ['btn1', 'btnOdds']:
                        self.assertFalse(browser.find_element(By.ID, button).is_displayed())
                finally:
                    browser.quit()
                    site.stop()


class OddsRequestTest(unittest.TestCase):
    """The rules of a request for the odds, from the table the window's tests
    run too (tests/odds_request_cases.json), over a worker whose odds are
    handed back only when the test says."""

    # The page's worker with a gate: odds are worked out when asked, and
    # handed back one at a time when the page's test says "finish"; "state"
    # hears how many were asked for and handed back.
    GATED_WORKER = """
        importScripts('quorvane-engine.js', 'engine-api.js');
        let engine = null, asked = 0, finished = 0, credit = 0;
        const held = [];
        const handBack = () => {
            while (credit > 0 && held.length > 0) {
                credit--;
                finished++;
                postMessage(held.shift());
            }
        };
        QuorvaneEngine().then((module) => {
            engine = module;
            postMessage({type: 'ready'});
        });
        onmessage = (event) => {
            const {id, op, kind, fields, gate} = event.data;
            if (op === 'prepare')
                return; // this one works only when asked
            if (gate) {
                if (gate === 'finish') {
                    credit++;
                    handBack();
                }
                postMessage({type: 'gate', asked, finished});
                return;
            }
            const answer = {type: 'answer', id, answer: quorvaneAsk(engine, op, kind, fields)};
            if (op !== 'odds') {
                postMessage(answer);
                return;
            }
            asked++;
            held.push(answer);
            handBack();
        };"""
    # Loaded before the page's own scripts: keeps the page's worker where the
    # test can speak to its gate.
    WORKER_HOOK = """
        window.Worker = class extends Worker {
            constructor(...args) {
                super(...args);
                window.gatedWorker = this;
            }
        };"""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        shutil.copytree(SITE, cls.folder.name, dirs_exist_ok=True)
        (Path(cls.folder.name) / 'sw.js').unlink()
        folder = Path(cls.folder.name)
        (folder / 'engine-worker.js').write_text(cls.GATED_WORKER, encoding='utf-8')
        (folder / 'worker-hook.js').write_text(cls.WORKER_HOOK, encoding='utf-8')
        page = (folder / 'index.html').read_text(encoding='utf-8')
        (folder / 'index.html').write_text(
            page.replace('<script ', '<script src="worker-hook.js"></script>\n<script ', 1),
            encoding='utf-8')
        cls.site = Site(cls.folder.name)
        cls.browser = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.stop()
        cls.folder.cleanup()

    def gate(self, message):
        """Says `message` to the worker's gate; its answer: {asked, finished}."""
        return self.browser.execute_async_script('''
            const [message, done] = arguments;
            const worker = window.gatedWorker;
            const heard = (event) => {
                if (event.data.type !== 'gate') return;
                worker.removeEventListener('message', heard);
                done(event.data);
            };
            worker.addEventListener('message', heard);
            worker.postMessage({gate: message});''', message)

    def wait_until(self, condition, what):
        WebDriverWait(self.browser, 20, poll_frequency=0.05).until(
            lambda _: condition(), message=f'{what} did not come about in 20 s')

    def run_step(self, step):
        what = step[0]
        if what in ('enter', 'set', 'kind'):
            changes = (list(zip(FIELD_IDS, step[1])) if what == 'enter'
                       else [(step[1], step[2])] if what == 'set' else [])
            self.browser.execute_script('''
                const [changes, kind] = arguments;
                for (const [id, text] of changes) {
                    const field = document.getElementById(id);
                    field.value = text;
                    field.dispatchEvent(new Event('input', {bubbles: true}));
                }
                if (kind !== null) {
                    const radio = document.getElementById('fire' + (kind + 1));
                    radio.checked = true;
                    radio.dispatchEvent(new Event('change', {bubbles: true}));
                }''', changes, step[1] if what == 'kind' else None)
        elif what == 'click':
            self.browser.execute_script('document.getElementById(arguments[0]).click()', step[1])
        elif what == 'finish':
            # Ready, and dealt with: shown, dropped, or followed by the next.
            before = self.gate('state')['finished']
            self.gate('finish')

            def dealt_with():
                state = self.gate('state')
                busy = self.browser.execute_script(
                    'return document.body.classList.contains("busy")')
                return state['finished'] > before and (
                    not busy or state['asked'] > state['finished'])
            self.wait_until(dealt_with, 'the odds dealt with')
        elif what == 'expect':
            expected = step[1]
            if 'asked' in expected:
                self.wait_until(lambda: self.gate('state')['asked'] == expected['asked'],
                                f'{expected["asked"]} odds asked for')
            shown = self.browser.execute_script('''
                return ['OddsPanel', 'HelpPanel', 'AboutPanel']
                    .find((id) => !document.getElementById(id).hidden) ?? null;''')
            self.assertEqual(shown, expected['shown'], expected)
            text = 'return document.getElementById(arguments[0]).textContent'
            if 'error' in expected:
                self.assertEqual(self.browser.execute_script(text, 'lblOddsError'), INPUT_ERROR)
            if 'player1' in expected:
                self.assertEqual(self.browser.execute_script(text, 'valOddsPlayer1'),
                                 expected['player1'])
        else:
            self.fail(f'an unknown step: {what}')

    def test_follows_the_rules(self):
        cases = json.loads((REPO / 'tests/odds_request_cases.json').read_text(encoding='utf-8'))
        for case in cases['cases']:
            with self.subTest(case=case['name']):
                # The old page is marked, so that its "complete" is not taken for the
                # new one's (Firefox may answer from it while the new one loads).
                self.browser.execute_script('window.leaving = true')
                self.browser.get(self.site.url)
                WebDriverWait(self.browser, 20).until(lambda b: b.execute_script(
                    'return document.readyState === "complete" && !window.leaving'
                    ' && document.getElementById("edt1") !== null'))
                for step in case['steps']:
                    self.run_step(step)


class WorkerFailureTest(unittest.TestCase):
    """A worker that cannot load, or stops, leaves the page's own engine to do its work."""

    # Stands in for the worker: loads, then breaks off at the first question,
    # as a worker whose engine traps does.
    STOPPING_WORKER = """
        postMessage({type: 'ready'});
        onmessage = (event) => {
            if (event.data.id === undefined)
                return; // not a question
            postMessage({type: 'answer', id: event.data.id,
                         answer: {failed: true, stopped: true}});
            postMessage({type: 'failed'});
        };"""

    def check_page(self, folder):
        site = Site(folder)
        browser = start_browser()
        try:
            browser.get(site.url + link(WORKED, 2))
            wait = WebDriverWait(browser, 20, poll_frequency=0.05)
            for attempt in range(2):  # and again: it keeps answering
                browser.find_element(By.ID, 'btn1').click()
                wait.until(lambda b: b.find_element(By.ID, 'edt7').text not in ('', NOT_YET),
                           message='no duel')
                browser.find_element(By.ID, 'btnOdds').click()
                wait.until(lambda b: b.find_element(By.ID, 'OddsPanel').is_displayed(),
                           message=f'no odds (attempt {attempt + 1})')
                self.assertEqual(browser.find_element(By.ID, 'valOddsPlayer1').text, '26,5 %')
                actions(browser).send_keys(Keys.ESCAPE).perform()
                browser.find_element(By.ID, 'edt1').send_keys(Keys.END, Keys.BACKSPACE, '0')
            self.assertFalse(browser.find_element(By.ID, 'engineFailed').is_displayed())
        finally:
            browser.quit()
            site.stop()

    def test_worker_fails(self):
        for case in ['missing', 'stops']:
            with self.subTest(worker=case), tempfile.TemporaryDirectory() as folder:
                shutil.copytree(SITE, folder, dirs_exist_ok=True)
                (Path(folder) / 'sw.js').unlink()
                worker = Path(folder) / 'engine-worker.js'
                if case == 'missing':
                    worker.unlink()
                else:
                    worker.write_text(self.STOPPING_WORKER, encoding='utf-8')
                self.check_page(folder)


class ReleaseTest(unittest.TestCase):
    """A returning user gets the next version whole, however the host has the
    browser cache its files; two copies of the site on one origin keep their
    own caches."""

    def make_version(self, folder, version):
        """The site as built, marked as `version` in its page, script and style
        sheet, with its service worker written again for those contents; every
        file last modified a month ago, as a host that keeps files' dates shows."""
        shutil.copytree(SITE, folder, dirs_exist_ok=True)
        folder = Path(folder)
        page = (SITE / 'index.html').read_text(encoding='utf-8')
        (folder / 'index.html').write_text(
            page.replace('<html lang="ru">', f'<html lang="ru" data-site="{version}">'),
            encoding='utf-8')
        script = (SITE / 'main.js').read_text(encoding='utf-8')
        (folder / 'main.js').write_text(
            script + f"\ndocument.documentElement.dataset.script = '{version}';\n",
            encoding='utf-8')
        style = (SITE / 'style.css').read_text(encoding='utf-8')
        style += f'\n:root {{ --site: "{version}"; }}\n'
        (folder / 'style.css').write_text(style, encoding='utf-8')
        # The page links its style sheet by an address that changes with it, as
        # the build writes it.
        page = (folder / 'index.html').read_text(encoding='utf-8')
        page = re.sub(r'style\.css\?v=[0-9a-f]{16}', f'style.css?v=version-{version}', page)
        (folder / 'index.html').write_text(page, encoding='utf-8')
        files = [name for name in json.loads(self.files_of(SITE)) if name != './']
        subprocess.run(['cmake', f'-DSITE={folder}', f'-DTEMPLATE={REPO}/web/sw.js.in',
                        f'-DOUTPUT={folder}/sw.js', '-DFILES=' + ','.join(files),
                        '-P', str(REPO / 'web/make-service-worker.cmake')], check=True)
        month_ago = time.time() - 30 * 24 * 3600
        for file in folder.rglob('*'):
            os.utime(file, (month_ago, month_ago))

    @staticmethod
    def files_of(site):
        """The files a site's service worker keeps, with their hashes, as JSON."""
        worker = (Path(site) / 'sw.js').read_text(encoding='utf-8')
        table = worker.split('const kFiles = {', 1)[1].split('};', 1)[0]
        entries = [line.strip().rstrip(',').split(': ') for line in table.strip().splitlines()]
        return json.dumps({name.strip("'"): value.strip("'") for name, value in entries})

    def version_shown(self, browser):
        """Which version each part of the page comes from: page, script, style sheet."""
        return browser.execute_script('''
            const root = document.documentElement;
            if (!root || document.readyState !== 'complete')
                return null;  // (a page still loading)
            return [root.dataset.site ?? null, root.dataset.script ?? null,
                    getComputedStyle(root).getPropertyValue('--site').trim()
                        .replaceAll('"', '') || null];''')

    def cached(self, browser):
        """Each cache of the site on this origin: its name, and its files' hashes."""
        return browser.execute_async_script('''
            const done = arguments[0];
            const hex = (buffer) => Array.from(new Uint8Array(buffer),
                (byte) => byte.toString(16).padStart(2, '0')).join('');
            (async () => {
                const result = {};
                for (const name of await caches.keys()) {
                    if (!name.startsWith('quorvane'))
                        continue;
                    const cache = await caches.open(name);
                    result[name] = {};
                    for (const request of await cache.keys()) {
                        const body = await (await cache.match(request)).arrayBuffer();
                        result[name][request.url] = hex(await crypto.subtle.digest('SHA-256', body));
                    }
                }
                return result;
            })().then(done, (error) => done({error: String(error)}));''')

    def wait_for_worker(self, browser):
        browser.execute_async_script('navigator.serviceWorker.ready.then(() => arguments[0]())')
        WebDriverWait(browser, 20).until(lambda b: b.execute_script(
            'return navigator.serviceWorker.controller !== null'),
            message='the service worker did not take over')

    def test_next_version_whole(self):
        if ENGINE == 'webkit':
            self.skipTest('WebKitGTK: its automation keeps no HTTP cache, so no stale copy'
                          ' could reach the new version')
        for headers, cache_control in [('max-age', 'max-age=3600'), ('old files', None)]:
            with self.subTest(headers=headers), tempfile.TemporaryDirectory() as folder:
                self.make_version(folder, '1')
                site = Site(folder, cache_control=cache_control)
                browser = start_browser()
                try:
                    browser.get(site.url + link(WORKED, 2))
                    self.assertEqual(self.version_shown(browser), ['1', '1', '1'])
                    self.wait_for_worker(browser)
                    first_cache = list(self.cached(browser))

                    self.make_version(folder, '2')
                    browser.refresh()  # the browser finds the new service worker
                    if self.version_shown(browser) != ['2', '2', '2']:
                        # The page of version 1 says that version 2 is ready.
                        WebDriverWait(browser, 20, poll_frequency=0.1).until(
                            lambda b: b.find_element(By.ID, 'newVersion').is_displayed(),
                            message='no word of the new version')
                        self.assertEqual(self.version_shown(browser), ['1', '1', '1'])
                        browser.find_element(By.ID, 'reload').click()
                        WebDriverWait(browser, 20, poll_frequency=0.1).until(
                            lambda b: self.version_shown(b) not in (None, ['1', '1', '1']),
                            message='the reload did not bring another version')
                    self.assertEqual(self.version_shown(browser), ['2', '2', '2'])
                    self.assertFalse(browser.find_element(By.ID, 'newVersion').is_displayed())

                    # One cache, holding version 2's files and nothing older.
                    # A cache of its own, named after its contents: version 1's
                    # stays whole while version 2's is filled.
                    caches = self.cached(browser)
                    self.assertEqual(len(caches), 1, list(caches))
                    self.assertNotEqual(list(caches), first_cache)
                    wanted = {site.url + ('' if name == './' else name): hash
                              for name, hash in json.loads(self.files_of(folder)).items()}
                    self.assertEqual(next(iter(caches.values())), wanted)
                finally:
                    browser.quit()
                    site.stop()

    def test_stale_copy_refused(self):
        """Version 2 whose script reaches the browser as version 1's (a proxy's stale copy)
        fails its check: the install is refused, and version 1 stays whole and in use."""
        if ENGINE == 'webkit':
            self.skipTest('WebKitGTK: its automation keeps no HTTP cache, so no stale copy'
                          ' could reach the new version')
        with tempfile.TemporaryDirectory() as folder:
            self.make_version(folder, '1')
            stale = (Path(folder) / 'main.js').read_bytes()
            site = Site(folder, cache_control='max-age=3600')
            browser = start_browser()
            try:
                browser.get(site.url + link(WORKED, 2))
                self.wait_for_worker(browser)
                first = self.cached(browser)
                self.make_version(folder, '2')
                (Path(folder) / 'main.js').write_bytes(stale)
                browser.refresh()
                # The new worker found, and its install over, whichever way it went.
                settled = browser.execute_async_script('''
                    const done = arguments[0];
                    (async () => {
                        const registration = await navigator.serviceWorker.getRegistration();
                        try {
                            await registration.update();
                        } catch {
                            // The install was refused: what this test wants to see.
                        }
                        const deadline = Date.now() + 20000;
                        while (registration.installing && Date.now() < deadline)
                            await new Promise((resolve) => setTimeout(resolve, 100));
                        return registration.installing === null;
                    })().then(done, () => done(false));''')
                self.assertTrue(settled, 'the new version\'s install did not end')
                self.assertEqual(self.cached(browser), first)
                self.assertFalse(browser.find_element(By.ID, 'newVersion').is_displayed())
                browser.refresh()
                WebDriverWait(browser, 20, poll_frequency=0.1).until(
                    lambda b: self.version_shown(b) is not None)
                self.assertEqual(self.version_shown(browser), ['1', '1', '1'])
            finally:
                browser.quit()
                site.stop()

    def test_two_copies_on_one_origin(self):
        with tempfile.TemporaryDirectory() as root:
            self.make_version(Path(root) / 'a', 'a')
            self.make_version(Path(root) / 'b', 'b')
            site = Site(root, policy_from=Path(root) / 'a')
            browser = start_browser()
            try:
                for copy in ['a', 'b', 'a']:
                    browser.get(f'{site.url}{copy}/')
                    self.wait_for_worker(browser)
                    self.assertEqual(self.version_shown(browser), [copy] * 3)
                caches = self.cached(browser)
                scopes = sorted(name.split(' ')[1] for name in caches)
                self.assertEqual(scopes, [site.url + 'a/', site.url + 'b/'])
            finally:
                browser.quit()
                site.stop()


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
