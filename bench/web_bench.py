#!/usr/bin/python3
"""The web page's size and speed, against the Linux build's engine, in one run:

  - every file of the site, raw and gzipped, and the total without the About
    picture (the goal: at most 150 KB gzipped);
  - in each of the three browser engines Debian ships (Chromium, WebKitGTK,
    Firefox ESR: tests/web/engines.py), with a cold cache: when the fields
    take typing, and when the first duel is shown, clicked as soon as the
    page has loaded (the goal: within 1 s);
  - a calculate click, until both logs are shown, for the longest duel there
    is (101 moves; the goal: under 5 ms), in each engine;
  - the odds of the slowest duels are timed in all three browser engines by
    bench/web_odds_bench.py.

    bench/web_bench.py SITE_DIR [ENGINES]     (after make web; default
                                              chromium,webkit,firefox)
"""
import gzip
import importlib.machinery
import statistics
import sys
import threading
from pathlib import Path
from urllib.parse import urlencode

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / 'tests/web'))
import engines  # noqa: E402  (the browsers, started as the page's tests start them)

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


# Run once the page has loaded: presses "Рассчитать дуэль" and reports when
# both logs are shown, in milliseconds since the navigation began.
FIRST_DUEL = '''
    const finish = arguments[0];
    const text = (id) => document.getElementById(id).textContent;
    const look = () => text('edt7').includes('|') && text('edt8').includes('|')
        ? finish(performance.now()) : setTimeout(look, 1);
    document.getElementById('btn1').click();
    look();'''


def page_speed(engine, url):
    driver = engines.start(engine)  # a fresh profile: nothing cached
    try:
        name = f'{engines.NAMES[engine]} {driver.version}'
        driver.get(url + link(2, [999, 1, 1, 999, 999, 1, 1, 999]))
        typable = driver.execute_script(
            'return performance.getEntriesByType("navigation")[0].domInteractive')
        first = driver.execute_async_script(FIRST_DUEL)
        verdict = 'met' if first <= 1000 else 'MISSED'
        print(f'{name}, cold cache: fields take typing at {typable:.0f} ms, the first duel is'
              f' shown at {first:.0f} ms after navigation; goal 1000 ms: {verdict}')
        # Clicks once the page has settled (and the site is kept for offline use).
        driver.execute_async_script('''
            const done = arguments[0];
            setTimeout(done, 3000);
            navigator.serviceWorker?.ready.then(() => done());''')
        clicks = []
        for _ in range(50):
            clicks.append(driver.execute_async_script(CLICK_UNTIL, 'btn1', 'logs'))
            driver.execute_script("document.getElementById('edt7').textContent = '';"
                                  "document.getElementById('edt8').textContent = '';")
        slow = sum(1 for ms in clicks if ms >= 5)
        verdict = 'met' if max(clicks) < 5 else 'MISSED'
        print(f'  calculate click, 101 moves, 50 clicks: median {statistics.median(clicks):.2f} ms,'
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
    chosen = (sys.argv[2] if len(sys.argv) > 2 else 'chromium,webkit,firefox').split(',')
    display = engines.display() if 'webkit' in chosen else None
    try:
        for engine in chosen:
            page_speed(engine, url)
    finally:
        server.shutdown()
        if display:
            display.terminate()


if __name__ == '__main__':
    main()
