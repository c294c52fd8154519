#!/usr/bin/python3
"""The web page in Debian's Chromium, headless, through chromium-driver and
Selenium, served from 127.0.0.1 as a static host would serve it: the
window's texts and odds, real key presses, bad fields and bad links, late
odds, copying, the layout on phones and on a wide screen, offline use, a
missing engine, and axe-core's WCAG 2.1 A and AA rules.

    tests/web/browser_test.py SITE_DIR NATIVE_BUILD_DIR AXE_SCRIPT [SCREENSHOT_DIR]

QUORVANE_WEB_TESTS (say "PageTest.test_links OfflineTest") runs only those.

NATIVE_BUILD_DIR holds the Linux build, whose window the page is held
against (tools/window-texts) and whose log checker judges the logs.
"""
import importlib.machinery
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path
from urllib.parse import urlencode

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

REPO = Path(__file__).resolve().parents[2]
SITE, NATIVE, AXE = (Path(arg).resolve() for arg in sys.argv[1:4])
SCREENSHOTS = Path(sys.argv[4]) if len(sys.argv) > 4 else None
serve = importlib.machinery.SourceFileLoader('serve', str(REPO / 'tools/web/serve')).load_module()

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

    def __init__(self, folder):
        self.server = serve.make_server(folder, 0)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def start_browser():
    options = Options()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu',
                     '--no-first-run', '--disable-background-networking', '--disable-sync',
                     '--disable-component-update', '--disable-quic', '--window-size=1280,900']:
        options.add_argument(argument)
    options.add_argument('--user-data-dir=' + tempfile.mkdtemp(prefix='quorvane-chromium-'))
    browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    browser.set_script_timeout(60)
    return browser


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE)
        cls.browser = start_browser()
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
        self.wait_until(lambda: self.text_of('edt7') or self.text_of('edt9'), what='a duel')
        return self.text_of('edt7'), self.text_of('edt8'), self.text_of('edt9')

    def open_odds(self):
        self.find('btnOdds').click()
        self.wait_until(lambda: self.shown('OddsPanel'), what='the odds')

    def idle(self):
        self.wait_until(lambda: not self.script('return document.body.classList.contains("busy")'),
                        what='the end of the odds')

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
                    : label ? label.textContent
                    : element.tagName === 'IMG' || element.tagName === 'SECTION' ? ''
                    : element.textContent.trim(),
                maxLength: element.maxLength,
                overlay: element.closest('.overlay')?.id ?? null,
            };''', name)

    def test_texts_are_the_windows(self):
        """Every text and screen-reader name of the window is on the page, word for word."""
        self.open()
        not_on_the_page = {
            'btn2',     # "Выход": a page is left by closing its tab
            'HelpImg',  # the help is text on the page, not a picture of the window
            'Form1',
        }
        openers = {'OddsPanel': 'btnOdds', 'HelpPanel': 'ForHelp', 'AboutPanel': 'btn3'}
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
                    if heard and not name.startswith('valOdds'):
                        self.assertEqual(self.find(name).accessible_name, heard)
            if view:
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()

    def test_odds_are_the_windows(self):
        """The odds overlay shows what the window's shows: exact and sampled alike."""
        for kind, fields in [(2, WORKED), (0, ['999', '1', '0', '999', '999', '1', '0', '999']),
                             (1, ['5', '0', '9', '0', '5', '0', '1', '0'])]:
            with self.subTest(kind=kind, fields=fields):
                window = window_texts('--odds', str(kind), *fields)
                self.open(link(fields, kind))
                self.open_odds()
                for name in ['lblOddsMethod', 'valOddsPlayer1', 'valOddsPlayer2', 'valOddsBoth',
                             'valOddsNobody', 'valOddsMoves']:
                    self.assertEqual(self.text_of(name), window[name], name)
                self.assertEqual(self.text_of('oddsLengths'), window['lengths'])
                bars = self.script('return document.querySelectorAll("#OddsChart rect").length')
                self.assertGreater(bars, 0)

    # ---- typing ----

    def test_worked_example_by_keyboard(self):
        """Typed with real key presses, the duel type picked with the arrows, Enter in a field."""
        self.open()
        self.find('edt1').click()
        keys = ActionChains(self.browser)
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
        self.assertEqual(values[0], '<b>')     # cut to three characters, as the window would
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

    # ---- odds that arrive late ----

    def test_late_odds(self):
        """Odds for changed fields are dropped; after help they wait; the last click wins."""
        self.open(link(WORKED, 2))
        self.script('''
            document.getElementById('btnOdds').click();
            const field = document.getElementById('edt1');
            field.value = '21';''')
        self.idle()
        time.sleep(0.3)
        self.assertFalse(self.shown('OddsPanel'))

        self.open(link(WORKED, 2))
        self.script('''
            document.getElementById('btnOdds').click();
            document.getElementById('ForHelp').click();''')
        self.idle()
        self.assertTrue(self.shown('HelpPanel'))
        self.assertFalse(self.shown('OddsPanel'))
        self.assertEqual(self.script('return document.activeElement.id'), 'HelpPanel')
        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
        # Kept: the next click shows them at once.
        self.assertTrue(self.script('''
            document.getElementById('btnOdds').click();
            return !document.getElementById('OddsPanel').hidden;'''))
        self.assertEqual(self.text_of('valOddsPlayer1'), '26,5 %')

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
        self.idle()

    # ---- overlays and the keyboard ----

    def test_overlays_by_keyboard(self):
        """Overlays take the focus, Escape and "Вернуться" close them and give the focus back."""
        self.open(link(WORKED, 2))
        for opener, panel, closer in [('ForHelp', 'HelpPanel', 'ForHelpClose'),
                                      ('btn3', 'AboutPanel', 'ForAboutClose'),
                                      ('btnOdds', 'OddsPanel', 'ForOddsClose')]:
            with self.subTest(panel=panel):
                self.script('document.getElementById(arguments[0]).focus()', opener)
                ActionChains(self.browser).send_keys(Keys.ENTER).perform()
                self.wait_until(lambda: self.shown(panel), what=panel)
                self.assertEqual(self.script('return document.activeElement.id'), panel)
                self.assertFalse(self.shown('btn1'))  # the overlay stands in for the window
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.assertFalse(self.shown(panel))
                self.assertEqual(self.script('return document.activeElement.id'), opener)
                self.script('document.getElementById(arguments[0]).focus()', opener)
                ActionChains(self.browser).send_keys(Keys.SPACE).perform()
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
        self.open(link(WORKED, 2))
        log1, log2, _ = self.calculate()
        read = 'navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))'
        for button, expected in [('copyLog1', log1), ('copyLog2', log2),
                                 ('copyBoth', log1 + '\n' + log2)]:
            with self.subTest(button=button):
                self.find(button).click()
                self.wait_until(lambda: self.text_of('copied') == 'Скопировано', what='the copy')
                self.assertEqual(self.browser.execute_async_script(read), expected)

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
                                      ('btn3', 'AboutPanel')]:
                    self.find(opener).click()
                    self.wait_until(lambda: self.shown(panel), what=panel)
                    if panel == 'AboutPanel':
                        self.wait_until(lambda: self.script(
                            'return document.getElementById("AboutImg").complete'))
                    self.assertEqual(self.layout_problems(width in NARROW), [], panel)
                    self.screenshot(f'{panel}-{width}')
                    ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()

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
        for width, scheme in [(360, 'light'), (1280, 'light'), (360, 'dark')]:
            self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
            self.open(link(WORKED, 2), width)
            self.calculate()
            with self.subTest(width=width, scheme=scheme, view='window'):
                self.assertEqual(self.axe_violations(), [])
            for opener, panel in [('btnOdds', 'OddsPanel'), ('ForHelp', 'HelpPanel'),
                                  ('btn3', 'AboutPanel')]:
                with self.subTest(width=width, scheme=scheme, view=panel):
                    self.find(opener).click()
                    self.wait_until(lambda: self.shown(panel), what=panel)
                    self.assertEqual(self.axe_violations(), [])
                    ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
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
            self.assertTrue(any(name.startswith('quorvane-') for name in caches), caches)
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


if __name__ == '__main__':
    chosen = os.environ.get('QUORVANE_WEB_TESTS', '').split()
    unittest.main(argv=sys.argv[:1] + chosen, verbosity=2)
