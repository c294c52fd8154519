"""The page's basics: the window's texts, real key presses, bad fields and
bad links, the dice of a duel, overlays, copying and what live regions
announce, results brought into view, the layout on phones and on a wide
screen, and axe-core's WCAG 2.1 A and AA rules."""
import json
import os
import subprocess
import sys
import time

from selenium.webdriver.common.keys import Keys

from pagecase import (AXE, ENGINE, FIELD_IDS, INPUT_ERROR, LINK_NAMES, NARROW, NATIVE, NOT_YET,
                      PageCase, WORKED, actions, engines, link, needs_devtools, window_texts)


class BasicsTest(PageCase):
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
