"""The verifiable duel on the page: played, copied, checked, also as forums
render threads."""
import os
import subprocess
import tempfile
import time

from pathlib import Path
from selenium.webdriver.support.ui import WebDriverWait
from urllib.parse import urlencode

from pagecase import NATIVE, PageCase, REPO, WORKED, link, start_browser


class VerifiableTest(PageCase):
    def keep_copies(self):
        """Keeps what the page copies in window.copiedText instead of the clipboard, the
        same way whichever way of copying the browser offers."""
        self.script('''
            window.copiedText = null;
            const keep = async (text) => { window.copiedText = text; };
            if (navigator.clipboard)
                Object.defineProperty(navigator.clipboard, 'writeText', { value: keep });
            document.execCommand = () => {
                window.copiedText = document.activeElement.value;
                return true;
            };''')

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
        self.keep_copies()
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

    def test_verifiable_post_copied_in_parts(self):
        """A post longer than a chat's message is copied one part a press, each within 2,000
        characters, at line ends; the parts pasted back as messages, a poster's name between,
        check on the page; a post that fits is copied whole."""
        self.open(link(['500', '1', '0', '9', '500', '1', '0', '9'], 0), width=360)
        self.keep_copies()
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
        second_at_line_start = self.script('''
            const status = document.getElementById('lblVerifyStatus');
            const text = status.firstChild;
            const range = document.createRange();
            const at = text.data.indexOf('Результат 2');
            range.setStart(text, at);
            range.setEnd(text, at + 1);
            return Math.abs(range.getBoundingClientRect().left
                            - status.getBoundingClientRect().left) < 2;''')
        self.assertTrue(second_at_line_start, 'the second result does not start a line')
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
