#!/usr/bin/python3
"""The odds in the page against the native engine, in the three browser
engines Debian ships: Chromium, Firefox ESR and WebKitGTK, started as the
page's tests start them (tests/web/engines.py).

For the ten slowest duels that bench/odds_worst finds with the given seed,
and the worked example, it prints the native engine's CPU time in a cold
process (the least of 5) and, in each engine, the time from the click on "%"
to the odds overlay shown (median of 3 loads): as the first click in a page
opened with the duel, once the page has settled (the worker has had a moment
to prepare the odds); as a click 200 ms after the duel was typed over another
one (a quick hand going from the fields to "%"); and as a click right after
the typing (no moment to prepare: the engine's own speed in the page). For
the worked example it also times the tenth click in one page, after nine
other duels' odds, against its first click.

    bench/web_odds_bench.py SITE_DIR BENCH_BUILD_DIR [--seed N] [--duels FILE]
                            [--engines chromium,firefox,webkit] [--save FILE]

--duels reads the duels from FILE (one "KIND F1 .. F8" line each) instead of
searching, so that two builds can be timed on the same inputs; --save writes
the duels used.
"""
import argparse
import importlib.machinery
import re
import statistics
import subprocess
import sys
import threading
from pathlib import Path
from urllib.parse import urlencode

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / 'tests/web'))
import engines  # noqa: E402  (the browsers, started as the page's tests start them)
serve = importlib.machinery.SourceFileLoader('serve', str(REPO / 'tools/web/serve')).load_module()
KINDS = ['pistols', 'coldarms', 'mixed']
NAMES = ['bp1', 'firearm1', 'melee1', 'armour1', 'bp2', 'firearm2', 'melee2', 'armour2']
WORKED = (2, [20, 4, 4, 3, 22, 4, 4, 3])

# Resolves once the page's engines have loaded and the worker has had a
# moment to itself (it warms up while idle, as after any page load a user
# takes to read the fields).
SETTLE = '''async () => {
    const shown = () => document.getElementById('edt7').textContent.includes('|')
        || document.getElementById('edt9').textContent !== '';
    document.getElementById('btn1').click();
    while (!shown()) await new Promise((r) => setTimeout(r, 5));
    await new Promise((r) => setTimeout(r, 500));
    return true;
}'''

# Clicks "%" and resolves with the milliseconds until the overlay is shown,
# then closes it.
CLICK_ODDS = '''async () => {
    const panel = document.getElementById('OddsPanel');
    const start = performance.now();
    const shown = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
            if (!panel.hidden) { observer.disconnect(); resolve(performance.now() - start); }
        });
        observer.observe(panel, {attributes: true});
    });
    document.getElementById('btnOdds').click();
    const ms = await shown;
    document.getElementById('ForOddsClose').click();
    return ms;
}'''

# Types a duel into the fields as the page's own input events see it.
ENTER = '''async (kind, values) => {
    const ids = JSON.parse(document.getElementById('duelForm').dataset.fields);
    ids.forEach((id, i) => {
        const field = document.getElementById(id);
        field.value = values[i];
        field.dispatchEvent(new Event('input', {bubbles: true}));
    });
    const radio = document.getElementById('fire' + (kind + 1));
    radio.checked = true;
    radio.dispatchEvent(new Event('change', {bubbles: true}));
    return true;
}'''


def link(kind, fields):
    return '?' + urlencode(list(zip(NAMES, map(str, fields))) + [('kind', KINDS[kind])])


class Engine:
    """A browser of tests/web/engines.py, asked to run async functions."""

    def __init__(self, name):
        self.driver = engines.start(name)
        self.driver.set_script_timeout(30)
        self.name = engines.NAMES[name]
        self.version = self.driver.version

    def get(self, url):
        self.driver.get(url)

    def call(self, function, *args):
        return self.driver.execute_async_script(
            f'const done = arguments[arguments.length - 1];'
            f'({function})(...Array.from(arguments).slice(0, -1)).then(done);', *args)

    def quit(self):
        self.driver.quit()


def searched_duels(bench, seed):
    """The slowest of each restart of odds_worst's search, ten of them."""
    output = subprocess.run([bench / 'bench/odds_worst', '--seed', str(seed), '--restarts', '30',
                             '--steps', '50', '--top', '10'],
                            capture_output=True, text=True, check=True).stdout
    duels = []
    for line in output.splitlines():
        match = re.search(r'warm\s+(\w+)\s+([\d ]+)/([\d ]+)', line)
        if match:
            fields = [int(v) for v in (match.group(2) + match.group(3)).split()]
            duels.append((['pistols', 'cold', 'mixed'].index(match.group(1)), fields))
    return duels


def native(bench, kind, fields):
    """The least of five cold runs (what other work on the host adds to a run
    is no part of the engine's cost): CPU ms, how the odds were found, peak
    KiB."""
    runs = []
    for _ in range(5):
        out = subprocess.run([bench / 'bench/odds_worst', '--time', str(kind), *map(str, fields)],
                             capture_output=True, text=True, check=True).stdout.split()
        runs.append((float(out[0]), out[1], int(out[2]) if len(out) > 2 else 0))
    runs.sort()
    return runs[0]


def open_settled(engine, address):
    """Opens `address` and lets it settle; a load whose duel never shows (seen
    now and then, in no engine in particular) is said on stderr and loaded
    again."""
    for attempt in range(3):
        engine.get(address)
        try:
            return engine.call(SETTLE)
        except Exception as error:  # the script timed out
            state = engine.driver.execute_script(
                'return [document.readyState, document.body.className,'
                ' document.getElementById("edt7").textContent,'
                ' document.getElementById("edt9").textContent,'
                ' !document.getElementById("engineFailed").hidden]')
            print(f'{address}: no duel after a click ({type(error).__name__});'
                  f' page state {state}', file=sys.stderr)
            if attempt == 2:
                raise


def first_click(engine, url, kind, fields):
    times = []
    for _ in range(3):
        open_settled(engine, url + link(kind, fields))
        times.append(engine.call(CLICK_ODDS))
    return statistics.median(times)


def click_after_typing(engine, url, kind, fields, pause_ms):
    """Typed into a page that shows another duel, and "%" clicked `pause_ms`
    later (0: at once, before the worker could prepare the odds); median of
    3 loads."""
    times = []
    other_kind, other = WORKED if (kind, fields) != WORKED else (2, [21] + WORKED[1][1:])
    for _ in range(3):
        open_settled(engine, url + link(other_kind, other))
        times.append(engine.call(f'async (kind, values) => {{ await ({ENTER})(kind, values);'
                                 f' await new Promise((r) => setTimeout(r, {pause_ms}));'
                                 f' return ({CLICK_ODDS})(); }}', kind, [str(v) for v in fields]))
    return statistics.median(times)


def tenth_click(engine, url):
    """The worked example's odds after nine other duels' in the same page."""
    kind, fields = WORKED
    open_settled(engine, url + link(kind, fields))
    for other in range(1, 10):
        engine.call(ENTER, kind, [str(fields[0] + other)] + [str(v) for v in fields[1:]])
        engine.call(CLICK_ODDS)
    engine.call(ENTER, kind, [str(v) for v in fields])
    return engine.call(CLICK_ODDS)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site', type=Path)
    parser.add_argument('bench', type=Path)
    parser.add_argument('--seed', type=int, default=20261215)
    parser.add_argument('--duels', type=Path)
    parser.add_argument('--save', type=Path)
    parser.add_argument('--engines', default='chromium,firefox,webkit')
    options = parser.parse_args()
    site, bench = options.site.resolve(), options.bench.resolve()

    if options.duels:
        duels = [(int(line.split()[0]), [int(v) for v in line.split()[1:]])
                 for line in options.duels.read_text().splitlines() if line.strip()]
        print(f'Duels from {options.duels}')
    else:
        duels = searched_duels(bench, options.seed)
        print(f'The ten slowest duels found by odds_worst --seed {options.seed} --restarts 30'
              f' --steps 50')
    duels.append(WORKED)
    if options.save:
        options.save.write_text(''.join(f'{k} {" ".join(map(str, f))}\n' for k, f in duels[:-1]))

    natives = [native(bench, kind, fields) for kind, fields in duels]
    server = serve.make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/'
    display = engines.display() if 'webkit' in options.engines else None
    # How each case clicks "%", and its times: engine -> one per duel.
    clicks = {
        'ready': first_click,
        'typed': lambda *duel: click_after_typing(*duel, 200),
        'at once': lambda *duel: click_after_typing(*duel, 0),
    }
    cases = {case: {} for case in clicks}
    tenth = {}
    try:
        for key in options.engines.split(','):
            engine = Engine(key)
            name = f'{engine.name} {engine.version}'
            try:
                for case, click in clicks.items():
                    cases[case][name] = [click(engine, url, kind, fields)
                                         for kind, fields in duels]
                tenth[name] = tenth_click(engine, url)
            finally:
                engine.quit()
    finally:
        server.shutdown()
        if display:
            display.terminate()

    print('Odds: native CPU ms in a cold process (least of 5), how they were found, peak'
          ' memory; click on "%" to overlay shown, ms, median of 3 fresh loads: "ready" for'
          ' the first click on a page opened with the duel (the worker had a moment to'
          ' prepare the odds), "typed" for a click 200 ms after the duel was typed over'
          ' another, "at once" for a click right after the typing (no moment to prepare)')
    names = list(tenth)
    print(f'  {"duel":44} {"native":>7} {"method":11} {"MiB":>5} '
          + ' '.join(f'{name.split()[0][:8] + " ready":>14} {"typed":>6} {"at once":>8}'
                     for name in names)
          + '  page - native, worst')
    worst_excess = {case: 0 for case in cases}
    for row, (kind, fields) in enumerate(duels):
        ms, method, peak = natives[row]
        excess = {case: max(times[name][row] for name in names) - ms
                  for case, times in cases.items()}
        for case in cases:
            worst_excess[case] = max(worst_excess[case], excess[case])
        duel = (f'{KINDS[kind]} ' + ' '.join(map(str, fields[:4])) + ' / '
                + ' '.join(map(str, fields[4:])))
        print(f'  {duel:44} {ms:7.1f} {method:11} {peak / 1024:5.1f} '
              + ' '.join(f'{cases["ready"][name][row]:14.1f} {cases["typed"][name][row]:6.1f}'
                         f' {cases["at once"][name][row]:8.1f}' for name in names)
              + '  ' + ' / '.join(f'{value:+.1f}' for value in excess.values()))
    print('  engines: ' + '; '.join(names))
    print('  worked example, tenth click in one page against the first click in a fresh one: '
          + '; '.join(f'{name.split()[0]} {tenth[name]:.1f} against'
                      f' {cases["ready"][name][-1]:.1f} ms' for name in names))
    worst_native = max(ms for ms, _, _ in natives)
    print(f'  worst native {worst_native:.1f} ms, goal 30:'
          f' {"met" if worst_native <= 30 else "MISSED"}')
    for case, excess in worst_excess.items():
        print(f'  worst page - native, {case}: {excess:+.1f} ms, goal +10:'
              f' {"met" if excess <= 10 else "MISSED"}')


if __name__ == '__main__':
    main()
