'use strict';
// The page's engine worker (engine-worker.js), run under Node as a browser
// would run it: the field texts go in, the engine's answers come out. Over
// the engine built for the tests, whose dice can be replayed as in the
// window's tests; then over the engine the site ships, which cannot.
//
//   node --no-experimental-fetch engine_worker_test.js SITE_DIR REPLAY_ENGINE_DIR
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const site = path.resolve(process.argv[2]);
const replayEngine = path.resolve(process.argv[3]);
const kInputError = 'Внимание! Ошибка при вводе начальных характеристик!';
const kWorked = ['20', '4', '4', '3', '22', '4', '4', '3'];
const kWorkedDice = [[3, 6], [5, 1], [1, 1], [3, 6], [6, 5], [2, 5], [4, 6], [2, 5]];
const kWorkedLog1 = '20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | убит: поражение;';
const kWorkedLog2 = '22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);';
const kPistols = 0;
const kMixed = 2;

// A worker's global scope: importScripts reads the site's files, the engine
// from `engineDir`; what the worker posts is handed to `received`.
function startWorker(engineDir, received) {
    const scope = {
        console, TextEncoder, TextDecoder, WebAssembly, performance, process, require,
        setTimeout, clearTimeout, MessageChannel,
        postMessage: (message) => received(message),
        importScripts: (...files) => {
            for (const file of files) {
                const folder = file.startsWith('quorvane-engine') ? engineDir : site;
                const code = fs.readFileSync(path.join(folder, file), 'utf8');
                vm.runInContext(code, scope, { filename: file });
            }
        },
    };
    scope.self = scope;
    vm.createContext(scope);
    process.chdir(engineDir); // where the engine's loader looks for its .wasm
    vm.runInContext(fs.readFileSync(path.join(site, 'engine-worker.js'), 'utf8'), scope,
                    { filename: 'engine-worker.js' });
    return scope;
}

// Resolves once `condition()` holds; fails with `what` after 20 s.
async function until(condition, what) {
    const deadline = Date.now() + 20000;
    while (!condition()) {
        assert.ok(Date.now() < deadline, what);
        await new Promise((resolve) => setTimeout(resolve, 1));
    }
}

// A worker over the engine in `engineDir`, and a way to ask it.
async function worker(engineDir) {
    const answers = new Map();
    let ready;
    const loaded = new Promise((resolve) => { ready = resolve; });
    const scope = startWorker(engineDir, (message) => {
        if (message.type === 'ready' || message.type === 'failed')
            ready(message.type);
        else // copied into this realm, as postMessage copies it into the page's
            answers.set(message.id, JSON.parse(JSON.stringify(message.answer)));
    });
    assert.equal(await loaded, 'ready');

    // The answer comes once the worker's turn is over.
    let nextId = 1;
    const ask = async (op, kind, fields) => {
        const id = nextId++;
        scope.onmessage({ data: { id, op, kind, fields } });
        await until(() => answers.has(id), `no answer to request ${id}`);
        return answers.get(id);
    };
    return { scope, ask };
}

// Odds worked out while the worker is idle come at once when asked for, and
// are the odds it would have worked out then; a question, or other texts,
// stop a preparation, and a question for those very odds lets it go on.
async function testPreparedOdds(engineDir) {
    const heavy = ['798', '389', '188', '30', '964', '78', '17', '272'];
    const other = ['167', '160', '22', '138', '791', '1576', '122', '110'];
    const reference = await worker(engineDir);
    const expected = await reference.ask('odds', kMixed, heavy);
    const expectedOther = await reference.ask('odds', kMixed, other);

    const idle = await worker(engineDir);
    const kept = () => vm.runInContext('kept.key', idle.scope);
    const prepared = async (fields) => {
        idle.scope.onmessage({ data: { op: 'prepare', kind: kMixed, fields } });
        await until(() => kept() === JSON.stringify([kMixed, fields]), 'not prepared');
    };

    // A question that comes while odds are being prepared (over many
    // batches; here after the first) is answered first, and the preparation
    // given up: nothing kept.
    idle.scope.onmessage({ data: { op: 'prepare', kind: kMixed, fields: heavy } });
    assert.equal((await idle.ask('duel', kMixed, kWorked)).message, '');
    assert.equal(kept(), null, 'a preparation that a question interrupted');

    await prepared(heavy);
    assert.deepEqual(await idle.ask('odds', kMixed, heavy), expected, 'prepared');
    await prepared(other);
    assert.deepEqual(await idle.ask('odds', kMixed, other), expectedOther, 'prepared after');

    // Counts the batches of simulated duels played from here on.
    await until(() => vm.runInContext('warmUps.length', idle.scope) === 0, 'warm-ups not done');
    vm.runInContext(`let plays = 0;
        const play = engine._quorvane_odds_play;
        engine._quorvane_odds_play = (batch) => { ++plays; return play(batch); };`, idle.scope);
    const plays = () => vm.runInContext('plays', idle.scope);
    const forget = () => vm.runInContext('kept = { key: null, answer: null }', idle.scope);
    const batchesOf = async (fields) => {
        forget();
        const before = plays();
        await idle.ask('odds', kMixed, fields);
        return plays() - before;
    };
    const heavyBatches = await batchesOf(heavy);
    const otherBatches = await batchesOf(other);
    assert.ok(heavyBatches > 1, `${heavyBatches} batches`);

    // Texts that change while their odds are prepared (the user types on):
    // the earlier ones are given up after the batch under way.
    forget();
    let before = plays();
    idle.scope.onmessage({ data: { op: 'prepare', kind: kMixed, fields: heavy } });
    await prepared(other);
    assert.equal(plays() - before, 1 + otherBatches, 'batches played for texts typed over');

    // "%" right after the typing: the odds being prepared go on and answer
    // it, with no batch played twice.
    forget();
    before = plays();
    idle.scope.onmessage({ data: { op: 'prepare', kind: kMixed, fields: heavy } });
    assert.deepEqual(await idle.ask('odds', kMixed, heavy), expected, 'asked while prepared');
    assert.equal(plays() - before, heavyBatches, 'batches played when asked while prepared');
}

async function main() {
    const { scope, ask } = await worker(replayEngine);
    const replay = (dice) => {
        for (const [die1, die2] of dice)
            vm.runInContext(`engine._quorvane_replay_dice(${die1}, ${die2})`, scope);
    };

    // The worked example, with its dice: the logs, to the letter.
    replay(kWorkedDice);
    assert.deepEqual(await ask('duel', kMixed, kWorked),
                     { log1: kWorkedLog1, log2: kWorkedLog2, message: '' });

    // Texts reach the engine byte for byte: what follows a NUL or sits beyond
    // the ASCII range is not lost; a duel type out of range is an input error.
    const fields = (index, text) => kWorked.map((value, i) => (i === index ? text : value));
    const rejected = [
        ['the initial fields', kPistols, Array(8).fill('0')],
        ['a trailing blank', kMixed, fields(0, '20 ')],
        ['a NUL inside', kMixed, fields(0, '2\u00000')],
        ['a NUL after the number', kMixed, fields(1, '4\u0000')],
        ['Cyrillic digits-alike', kMixed, fields(2, 'З')],
        ['a full-width digit', kMixed, fields(3, '３')],
        ['a lone surrogate', kMixed, fields(5, '\ud800')],
        ['a long text', kMixed, fields(1, '9'.repeat(100000))],
        ['a duel type out of range', 7, kWorked],
    ];
    for (const [name, kind, texts] of rejected) {
        assert.deepEqual(await ask('duel', kind, texts),
                         { log1: '', log2: '', message: kInputError }, name);
        assert.deepEqual(await ask('odds', kind, texts), { error: kInputError }, name);
    }
    // And the forms the window accepts: blanks before, a sign, hexadecimal
    // (within the three characters the field takes).
    for (const text of [' 20', '+20', '$14', 'x14', '020']) {
        replay([[6, 1], [6, 1], [6, 1], [6, 1], [6, 1], [6, 1], [6, 1], [6, 1]]);
        const answer = await ask('duel', kPistols, fields(0, text));
        assert.equal(answer.message, '', text);
        assert.ok(answer.log1.startsWith('20(6) |'), `${text}: ${answer.log1}`);
    }

    // The odds of the worked example, as the window shows them.
    const odds = await ask('odds', kMixed, kWorked);
    assert.equal(odds.method, 'точный расчёт');
    assert.deepEqual(odds.values.slice(0, 4), ['26,5 %', '73,5 %', '<0,1 %', '<0,1 %']);
    assert.deepEqual(odds.legend, ['победа №1', 'победа №2', 'оба убиты', 'никто не пал']);
    assert.ok(odds.lengths.startsWith('Чаще всего дуэль длится '), odds.lengths);
    assert.equal(odds.chart.bars.length, odds.chart.lastMove);
    const total = odds.chart.bars.flat().reduce((sum, share) => sum + share, 0);
    assert.ok(total > 0.999 && total <= 1 + 1e-9, `the bars hold ${total} of all duels`);

    // The engine the site ships: no way to choose its dice, and a value longer
    // than its field takes (from a link) is an input error, not cut to fit.
    const shipped = await worker(site);
    assert.equal(vm.runInContext('typeof engine._quorvane_replay_dice', shipped.scope),
                 'undefined');
    const played = await shipped.ask('duel', kMixed, kWorked);
    assert.equal(played.message, '');
    assert.match(played.log1, /^20\(\d\) \|/);
    for (const [index, text] of [[0, '1000'], [0, '0x14'], [0, '+100'], [7, '0003'],
                                 [2, '𝟏𝟐']]) {
        assert.deepEqual(await shipped.ask('duel', kMixed, fields(index, text)),
                         { log1: '', log2: '', message: kInputError }, text);
        assert.deepEqual(await shipped.ask('odds', kMixed, fields(index, text)),
                         { error: kInputError }, text);
    }
    // What fits still plays: three characters, and any length where the field
    // takes any (the firearm fields).
    for (const [index, text] of [[0, '100'], [0, '$14'], [1, '0x0000014'], [5, '+0000020']])
        assert.equal((await shipped.ask('duel', kMixed, fields(index, text))).message, '', text);
    await testPreparedOdds(site);
    console.log('engine worker: all passed');
}

// The worker's own message channel would keep Node waiting for more.
main().then(() => process.exit(0), (error) => {
    console.error(error);
    process.exit(1);
});
