#!/usr/bin/python3
"""The web page's size and speed, against the Linux build's engine, in one run:

  - every file of the site, raw and gzipped, and the total without the About
    picture (the goal: at most 150 KB gzipped);
  - in Debian's headless Chromium with a cold cache: when the fields take
    typing, and when the first duel is shown (the goal: within 1 s);
  - a calculate click, until both logs are shown, for the longest duel there
    is (101 moves; the goal: under 5 ms);
  - the odds of the slowest duels are timed in all three browser engines by
    bench/web_odds_bench.py.

    bench/web_bench.py SITE_DIR      (after make web)
"""
import gzip
import importlib.machinery
import statistics
import sys
import tempfile
import threading
from pathlib import Path
from urllib.parse import urlencode

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

REPO = Path(__file__).resolve().parents[1]
SITE = Path(sys.argv[1]).resolve()
serve = importlib.machinery.SourceFileLoader('serve', str(REPO / 'tools/web/serve')).load_module()
KINDS = ['pistols', 'coldarms', 'mixed']
NAMES = ['bp1', 'firearm1', 'melee1', 'armour1', 'bp2', 'firearm2', 'melee2', 'armour2']


def link(kind, fields):
    return '?' + urlencode(list(zip(NAMES, map(str, fields))) + [('kind', KINDS[kind])])


def sizes():
    print('Site files (bytes): raw, gzipped -9')
    total = 0
    for file in sorted(SITE.iterdir()):
        raw = file.read_bytes()
        packed = len(gzip.compress(raw, 9))
        print(f'  {file.name:24} {len(raw):8} {packed:8}')
        if file.name != 'about.jpg':
            total += packed
    print(f'  total gzipped, without the About picture: {total} bytes ({total / 1024:.1f} KiB);'
          f' goal 150 KiB: {"met" if total <= 150 * 1024 else "MISSED"}')


def browser():
    options = Options()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu',
                     '--no-first-run', '--disable-background-networking', '--disable-sync',
                     '--disable-component-update', '--window-size=1280,900',
                     '--user-data-dir=' + tempfile.mkdtemp(prefix='quorvane-bench-')]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.set_script_timeout(120)
    return driver


# Clicks a button and reports the milliseconds until the page shows what was
# asked for: 'logs' (both logs of a duel), 'answer' (logs or a message),
# 'odds' (the odds overlay).
CLICK_UNTIL = '''
    const [button, until, finish] = arguments;
    const text = (id) => document.getElementById(id).textContent;
    const done = {
        logs: () => text('edt7').includes('|') && text('edt8').includes('|'),
        answer: () => text('edt9') !== '' || text('edt7').includes('|'),
        odds: () => !document.getElementById('OddsPanel').hidden,
    }[until];
    const start = performance.now();
    const observer = new MutationObserver(() => {
        if (done()) { observer.disconnect(); finish(performance.now() - start); }
    });
    observer.observe(document.body, {subtree: true, childList: true, attributes: true,
                                     characterData: true});
    document.getElementById(button).click();'''


# Injected into the page before it loads: as soon as the page's scripts have
# run, "Рассчитать дуэль" is pressed, and the moment the logs appear noted.
FIRST_DUEL = '''
    document.addEventListener('DOMContentLoaded', () => {
        const log = document.getElementById('edt7');
        new MutationObserver(() => {
            if (log.textContent.includes('|') && !window.firstDuelShown)
                window.firstDuelShown = performance.now();
        }).observe(log, {childList: true, characterData: true, subtree: true});
        document.getElementById('btn1').click();
    });'''


def page_speed(url):
    driver = browser()
    try:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FIRST_DUEL})
        driver.get(url + link(2, [999, 1, 1, 999, 999, 1, 1, 999]))
        typable = driver.execute_script(
            'return performance.getEntriesByType("navigation")[0].domInteractive')
        first = driver.execute_async_script('''
            const finish = arguments[0];
            const wait = () => window.firstDuelShown
                ? finish(window.firstDuelShown) : setTimeout(wait, 10);
            wait();''')
        verdict = 'met' if first <= 1000 else 'MISSED'
        print(f'Cold cache: fields take typing at {typable:.0f} ms, the first duel is shown at'
              f' {first:.0f} ms after navigation; goal 1000 ms: {verdict}')
        # Clicks once the page has settled: the site cached for offline use.
        driver.execute_async_script('navigator.serviceWorker.ready.then(() => arguments[0]())')
        clicks = []
        for _ in range(50):
            clicks.append(driver.execute_async_script(CLICK_UNTIL, 'btn1', 'logs'))
            driver.execute_script("document.getElementById('edt7').textContent = '';"
                                  "document.getElementById('edt8').textContent = '';")
        slow = sum(1 for ms in clicks if ms >= 5)
        verdict = 'met' if max(clicks) < 5 else 'MISSED'
        print(f'Calculate click, 101 moves, 50 clicks: median {statistics.median(clicks):.2f} ms,'
              f' 90th percentile {sorted(clicks)[44]:.2f} ms, slowest {max(clicks):.2f} ms'
              f' ({slow} of 50 at 5 ms or more); goal 5 ms: {verdict}')
        print('  every click, in order (ms):', ' '.join(f'{ms:.1f}' for ms in clicks))
    finally:
        driver.quit()


def main():
    sizes()
    server = serve.make_server(SITE, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/'
    try:
        page_speed(url)
    finally:
        server.shutdown()


if __name__ == '__main__':
    main()
