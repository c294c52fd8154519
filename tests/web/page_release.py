"""The page offline, with a missing engine or worker, and the next release
under ordinary caching headers."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from pathlib import Path
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from pagecase import ENGINE, NOT_YET, REPO, SITE, Site, WORKED, actions, link, start_browser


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
