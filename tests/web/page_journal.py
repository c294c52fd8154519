"""The journal on the page: kept, reopened, imported, in two tabs, full."""
import subprocess

from urllib.parse import urlencode

from pagecase import NATIVE, PageCase, WORKED, link


class JournalTest(PageCase):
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
        # The count of the last opening stays until the journal is read anew.
        self.script("document.getElementById('btnJournal').click()")
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Записей: 1, показано: 1.',
                        what='the new journal listed')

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

    def open_listing(self, duels, **page):
        """A new journal of `duels` duels played, listed in the opened overlay."""
        self.open(link(WORKED, 2), **page)
        self.clear_journal()
        for count in range(1, duels + 1):
            self.calculate()
            self.wait_until(lambda: len(self.journal_kept()) == count, what='the duel kept')
        self.open_journal()
        self.wait_until(lambda: len(self.listed_ids()) == duels, what='the list')

    def test_journal_deletes_the_chosen_entry_and_no_other(self):
        """Of three duels, the second one chosen in the list is deleted, and only it."""
        self.open_listing(3)
        listed = self.listed_ids()
        self.script("document.querySelectorAll('#lstJournal button')[1].click()")
        self.find('btnJournalDelete').click()
        self.wait_until(lambda: self.text_of('lblJournalStatus') == 'Запись удалена.',
                        what='the entry deleted')
        self.assertEqual(sorted(self.kept_ids()), sorted([listed[0], listed[2]]))
        self.assertEqual(self.listed_ids(), [listed[0], listed[2]])

    def test_journal_buttons_stay_put_once_the_list_is_drawn(self):
        """On a phone, entries wrap to several lines; the buttons under a short list are where
        they will stay from the first frame the filtered list is drawn in, so that a tap
        right after filtering lands where it was aimed."""
        self.open_listing(2, width=360)
        tops = self.browser.execute_async_script('''
            const done = arguments[0];
            const filter = document.getElementById('edtJournalFilter');
            const list = document.getElementById('lstJournal');
            const top = () => document.getElementById('btnJournalLabel')
                .getBoundingClientRect().top;
            new MutationObserver((changes, observer) => {
                observer.disconnect();
                const seen = [top()];
                requestAnimationFrame(() => requestAnimationFrame(() => {
                    seen.push(top());
                    setTimeout(() => done([...seen, top(), list.children.length]), 300);
                }));
            }).observe(list, { childList: true });
            filter.value = 'сыграна';
            filter.dispatchEvent(new Event('input', { bubbles: true }));''')
        self.assertEqual(tops[3], 2)
        self.assertEqual(tops[:3], [tops[0]] * 3)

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
