#!/usr/bin/python3
"""The page's journal with as much in it as it keeps, in each of the three
browser engines Debian ships (tests/web/engines.py): 10,000 played duels and
200 pending ones, every label and word as long as the fields take, and the
longest logs. They are imported from an export file (timed too); then:

  - the journal opening: from the click on its button until its list and
    count are shown (the goal: within 200 ms);
  - the filter answering a key: a query every entry matches and one none
    does, until the list is shown again (the goal: within 200 ms);
  - a duel's logs from the click until they are shown, and of that time the
    journal's write, which the page waits for before it shows them (at phone
    speed too, where the engine slows the CPU).

Each is the median of 5 and the slowest; the first opening at once after the
page loads, and the filter's first key then, are given apart, and so is the
first opening two seconds after the load (the page reads the journal ahead
once it has loaded).

    bench/web_journal_bench.py SITE_DIR [ENGINES]   (after make web; default
                                                    chromium,webkit,firefox)
"""
import importlib.machinery
import random
import statistics
import sys
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / 'tests/web'))
import engines  # noqa: E402  (the browsers, started as the page's tests start them)

SITE = Path(sys.argv[1]).resolve()
PAUSE = 2.0  # seconds between the page's load and the click, as a user takes
serve = importlib.machinery.SourceFileLoader('serve', str(REPO / 'tools/web/serve')).load_module()


def cyrillic(rng, count):
    return ''.join(chr(0x430 + rng.randrange(32)) for _ in range(count))


def longest_log(rng):
    bp, moves = 999, []
    for _ in range(101):
        bp -= rng.randrange(3) * 3
        moves.append(f'{bp}({rng.randrange(1, 7)})')
    return ' | '.join(moves) + ';'


def full_journal():
    """The export file of a full journal (docs/journal-format.md), the same every run."""
    rng = random.Random(27)
    lines = []
    for i in range(10200):
        pending = i % 51 == 50
        fields = ['999', '2147483647', '999', '999'] * 2
        line = [f'{i:032x}', 'pending' if pending else 'played', str(1797400000000 + i * 60000),
                ['pistols', 'cold', 'mixed'][i % 3], *fields,
                '' if pending else longest_log(rng), '' if pending else longest_log(rng), '',
                cyrillic(rng, 100), 'QV2-' + f'{i:064x}',
                '' if pending else cyrillic(rng, 64), '' if pending else cyrillic(rng, 64),
                f'{i:032x}']
        lines.append('\t'.join(line))
    return 'Quorvane journal\t1\n' + '\n'.join(lines) + f'\nend\t{len(lines)}\n'


# Hands the page a file for "Импорт…", as the file dialog would, and reports the
# milliseconds until it is merged.
IMPORT = '''
    const [text, finish] = arguments;
    const status = document.getElementById('lblJournalStatus');
    status.textContent = '';
    const start = performance.now();
    const look = () => status.textContent.startsWith('Из файла')
        ? finish([performance.now() - start, status.textContent]) : setTimeout(look, 5);
    const files = new DataTransfer();
    files.items.add(new File([text], 'journal.txt', { type: 'text/plain' }));
    const input = document.getElementById('journalFile');
    input.files = files.files;
    input.dispatchEvent(new Event('change'));
    look();'''

# Opens the journal and reports the milliseconds until its count is said and
# its list drawn (the next frame after).
OPEN = '''
    const finish = arguments[0];
    const status = document.getElementById('lblJournalStatus');
    status.textContent = '';
    const start = performance.now();
    const look = () => status.textContent.startsWith('Показаны')
        ? requestAnimationFrame(() => finish(performance.now() - start)) : setTimeout(look, 1);
    document.getElementById('btnJournal').click();
    look();'''

# Types a query into the filter and reports the milliseconds until the list is
# drawn again (no longer busy, and the frame after).
FILTER = '''
    const [query, finish] = arguments;
    const filter = document.getElementById('edtJournalFilter');
    const list = document.getElementById('lstJournal');
    const start = performance.now();
    filter.value = query;
    filter.dispatchEvent(new Event('input', { bubbles: true }));
    const look = () => list.getAttribute('aria-busy') === 'false'
        ? requestAnimationFrame(() => finish([performance.now() - start,
                                              list.querySelectorAll('li').length]))
        : setTimeout(look, 1);
    look();'''


# Plays a duel and reports the milliseconds from the click until its logs are
# shown, and of them the journal's write (its transaction made until it
# committed, which the page waits for before it shows them).
DUEL = '''
    const finish = arguments[0];
    const log = document.getElementById('edt7');
    log.textContent = '';
    let made = 0;
    let committed = 0;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
        const opened = transaction.apply(this, arguments);
        if (mode === 'readwrite') {
            made = performance.now();
            opened.addEventListener('complete', () => { committed = performance.now(); });
        }
        return opened;
    };
    const start = performance.now();
    const look = () => {
        if (!log.textContent) {
            requestAnimationFrame(look);
            return;
        }
        IDBDatabase.prototype.transaction = transaction;
        finish([performance.now() - start, committed - made]);
    };
    document.getElementById('btn1').click();
    requestAnimationFrame(look);'''


# The worked example's numbers, as a link gives them.
DUEL_FIELDS = ('?bp1=20&firearm1=4&melee1=4&armour1=3&bp2=22&firearm2=4&melee2=4&armour2=3'
               '&kind=mixed')


def duel_delay(driver, what):
    shown, writes = [], []
    for _ in range(9):
        elapsed, write = driver.execute_async_script(DUEL)
        shown.append(elapsed)
        writes.append(write)
    print(f'  a duel\'s logs shown {what}: median {statistics.median(shown):.0f} ms, slowest '
          f'{max(shown):.0f} ms; of it the journal\'s write: median '
          f'{statistics.median(writes):.0f} ms, slowest {max(writes):.0f} ms')


def report(what, times):
    verdict = 'met' if max(times) <= 200 else 'MISSED'
    print(f'  {what}: median {statistics.median(times):.0f} ms, slowest {max(times):.0f} ms;'
          f' goal 200 ms: {verdict}')


def journal_speed(engine, url, file):
    driver = engines.start(engine)
    try:
        driver.set_script_timeout(300)
        print(f'{engines.NAMES[engine]} {driver.version}')
        driver.get(url)
        driver.execute_script("document.getElementById('btnJournal').click()")
        imported, said = driver.execute_async_script(IMPORT, file)
        print(f'  import of 10,200 entries ({len(file.encode()) / 1048576:.1f} MiB): '
              f'{imported:.0f} ms ({said})')
        # A new visit: the first opening reads the newest entries and the count,
        # then the rest, which the filter's first key waits for.
        driver.get(url)
        cold = driver.execute_async_script(OPEN)
        first_key, _ = driver.execute_async_script(FILTER, 'zzz')
        driver.execute_async_script(FILTER, '')
        print(f'  the first opening at once after the page loads: {cold:.0f} ms; the filter\'s'
              f' first key: {first_key:.0f} ms')
        # As a user comes to it: a moment after the page has loaded, when the
        # page has read the journal ahead.
        firsts = []
        for _ in range(5):
            driver.get(url)
            time.sleep(PAUSE)
            firsts.append(driver.execute_async_script(OPEN))
        report(f'the first opening {PAUSE:.0f} s after the page loads', firsts)
        driver.get(url + DUEL_FIELDS)
        time.sleep(PAUSE)
        duel_delay(driver, 'after the click')
        if driver.has_cdp:
            driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate', {'rate': 4})
            duel_delay(driver, 'at phone speed (CPU 4× slower)')
            driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate', {'rate': 1})
        opens = []
        for _ in range(5):
            driver.execute_script("document.getElementById('ForJournalClose').click()")
            opens.append(driver.execute_async_script(OPEN))
        report('the journal opens', opens)
        for query, expected in [('qv2-', 100), ('zzz', 0)]:
            times = []
            for _ in range(5):
                driver.execute_async_script(FILTER, '')
                elapsed, listed = driver.execute_async_script(FILTER, query)
                assert listed == expected, (query, listed)
                times.append(elapsed)
            report(f'the filter, "{query}" ({expected} listed)', times)
    finally:
        driver.quit()


def main():
    file = full_journal()
    server = serve.make_server(SITE, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/'
    chosen = (sys.argv[2] if len(sys.argv) > 2 else 'chromium,webkit,firefox').split(',')
    display = engines.display() if 'webkit' in chosen else None
    try:
        for engine in chosen:
            journal_speed(engine, url, file)
    finally:
        server.shutdown()
        if display:
            display.terminate()


if __name__ == '__main__':
    main()
