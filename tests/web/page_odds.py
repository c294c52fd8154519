"""The odds on the page: the window's own, late odds, and the chart's geometry."""
import json
import shutil
import tempfile
import time
import unittest

from pathlib import Path
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from pagecase import (FIELD_IDS, INPUT_ERROR, PageCase, REPO, SITE, Site, WORKED, actions, link,
                      start_browser, window_texts)


class OddsTest(PageCase):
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
            def shown():
                return self.browser.execute_script('''
                    return ['OddsPanel', 'HelpPanel', 'AboutPanel']
                        .find((id) => !document.getElementById(id).hidden) ?? null;''')
            if expected['shown'] is not None:
                # A click right after the page has loaded is answered once the
                # page's own engine is; the gate holds the worker's odds meanwhile,
                # so nothing but the page's own rules can show a panel.
                self.wait_until(lambda: shown() == expected['shown'],
                                f'{expected["shown"]} shown')
            self.assertEqual(shown(), expected['shown'], expected)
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
