'use strict';
// The duel engine in a worker, for what takes a while (the odds), so that the
// page never waits on it. The page posts {id, op: 'duel' | 'odds', kind,
// fields: [8 texts]} and gets back {type: 'answer', id, answer}, the engine's
// own answer; first comes {type: 'ready'}, or {type: 'failed'} when the
// engine cannot be loaded; {type: 'failed'} also follows the answer after
// which the engine stopped, and then the worker answers nothing more.
//
// {op: 'prepare', kind, fields} (no id, no answer) asks it to work out those
// odds while it has nothing else to do, so that they are there at once when
// the user asks: it gives up as soon as a question comes, and keeps the
// last odds it worked out for the next 'odds' of the same texts.
//
// Odds whose duels must partly be simulated are shared with helpers: other
// workers running this script, each joined to this one by a message port.
// The page hands this worker one end, {type: 'helper', port}, and the helper
// the other, {type: 'serve', port}; {type: 'helperGone', index} says that
// helper `index` (in the order they were handed over) has stopped. Each plays
// its share of every batch of simulated duels (see quorvane_odds_begin in
// engine.cpp) and sends the counts here, where they are added batch by batch
// until they are enough: the same answer as this worker alone would give.
// Over a helper's port:
//   here -> helper: {type: 'odds', run, kind, fields, share, shares},
//                   {type: 'stop', run}
//   helper -> here: {type: 'ready'}, {type: 'counts', run, batch, counts},
//                   {type: 'failed'} (it answers nothing more)
importScripts('quorvane-engine.js', 'engine-api.js');

const queue = [];
let engine = null;
let working = false;

// Odds worked out while the worker has nothing else to do, one at a time, so
// that the browser has compiled the engine's busiest code for speed before
// the user first asks: duels weighed exactly over their states, a pistol duel
// (two walks), and one whose states multiply so fast that the rest of it is
// simulated. Their answers are dropped.
const warmUps = [
    [2, ['20', '4', '4', '3', '22', '4', '4', '3']],
    [1, ['30', '0', '5', '7', '30', '0', '6', '8']],
    [0, ['20', '4', '4', '3', '22', '4', '4', '3']],
    [2, ['175', '151', '691', '135', '1', '11', '12', '864']],
    [2, ['175', '151', '691', '135', '1', '11', '12', '864']],
];

function warmUp() {
    if (!engine || warmUps.length === 0)
        return;
    if (queue.length === 0 && !working && !serving) {
        const [kind, fields] = warmUps.shift();
        quorvaneSteppedOdds(engine, kind, fields);
    }
    setTimeout(warmUp, 0);
}

// Resolves once the messages that came meanwhile have been handled.
function nextTask() {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            channel.port1.close();
            resolve();
        };
        channel.port2.postMessage(null);
    });
}

// ---- The helpers, as this worker sees them ----

// A helper: whether it can take a share, and the counts it has sent for the
// current run, each batch's handed to whoever waits for it.
class Helper {
    constructor(port) {
        this.port = port;
        this.ready = false;
        this.gone = false;
        this.run = 0;
        this.arrived = new Map();
        this.waiting = new Map();
        port.onmessage = (event) => this.received(event.data);
    }

    received(message) {
        if (message.type === 'ready') {
            this.ready = true;
        } else if (message.type === 'failed') {
            this.leave();
        } else if (message.type === 'counts' && message.run === this.run) {
            const resolve = this.waiting.get(message.batch);
            this.waiting.delete(message.batch);
            if (resolve)
                resolve(message.counts);
            else
                this.arrived.set(message.batch, message.counts);
        }
    }

    // Hands the helper share `share` of `shares` of run `run`'s duels.
    start(run, kind, fields, share, shares) {
        this.run = run;
        this.arrived.clear();
        this.port.postMessage({ type: 'odds', run, kind, fields, share, shares });
    }

    stop() {
        this.port.postMessage({ type: 'stop', run: this.run });
        this.run = 0;
    }

    // Resolves with its counts of batch `batch`, or null once it has gone.
    counts(batch) {
        if (this.arrived.has(batch)) {
            const counts = this.arrived.get(batch);
            this.arrived.delete(batch);
            return Promise.resolve(counts);
        }
        if (this.gone)
            return Promise.resolve(null);
        return new Promise((resolve) => this.waiting.set(batch, resolve));
    }

    // It answers nothing more: whoever waits plays its share instead.
    leave() {
        this.gone = true;
        this.ready = false;
        for (const resolve of this.waiting.values())
            resolve(null);
        this.waiting.clear();
    }
}

const helpers = [];
let lastRun = 0;

// The odds of the duel, its simulated duels shared with the helpers that are
// ready; a helper that goes meanwhile has its shares played here. When
// `preparing`, it looks between batches for questions, and gives up (null)
// once one has come.
async function sharedOdds(kind, fields, preparing = false) {
    const sharing = helpers.filter((helper) => helper.ready);
    const begun = quorvaneAsk(engine, 'oddsBegin', kind, fields);
    if (begun.failed || !begun.simulate)
        return begun;
    const run = ++lastRun;
    const shares = sharing.length + 1;
    sharing.forEach((helper, index) => helper.start(run, kind, fields, index + 1, shares));
    try {
        for (let batch = 0; !engine._quorvane_odds_done(); ++batch) {
            const own = quorvaneOddsPlay(engine, batch, 0, shares);
            quorvaneOddsAdd(engine, own);
            let played = own[0];
            for (const [index, helper] of sharing.entries()) {
                const counts = await helper.counts(batch)
                    ?? quorvaneOddsPlay(engine, batch, index + 1, shares);
                quorvaneOddsAdd(engine, counts);
                played += counts[0];
            }
            if (played === 0)
                break; // nothing left to play: the answer says it failed
            if (preparing) {
                await nextTask();
                if (asked())
                    return null;
            }
        }
    } catch {
        return { failed: true, stopped: true };
    } finally {
        for (const helper of sharing)
            helper.stop();
    }
    return quorvaneAsk(engine, 'oddsAnswer', kind, fields);
}

// The odds last worked out, and for which texts.
let kept = { key: null, answer: null };

function keyOf(kind, fields) {
    return JSON.stringify([kind, fields]);
}

// Whether a question waits (a preparation is not one).
function asked() {
    return queue.some((message) => message.op !== 'prepare');
}

// ---- This worker as a helper of another ----

let serving = 0; // the run whose shares are being played, 0 for none

async function serve(port, { run, kind, fields, share, shares }) {
    serving = run;
    try {
        const begun = quorvaneAsk(engine, 'oddsBegin', kind, fields);
        if (begun.failed || !begun.simulate) {
            if (begun.stopped)
                helpFailed(port);
            return;
        }
        for (let batch = 0; serving === run; ++batch) {
            const counts = quorvaneOddsPlay(engine, batch, share, shares);
            const last = counts[0] === 0; // past the last batch: none played
            port.postMessage({ type: 'counts', run, batch, counts }, [counts.buffer]);
            if (last)
                return;
            await nextTask(); // a stop, or another run, may have come
        }
    } catch {
        helpFailed(port);
    } finally {
        if (serving === run)
            serving = 0;
    }
}

function helpFailed(port) {
    engine = null;
    serving = 0;
    port.postMessage({ type: 'failed' });
}

function startServing(port) {
    port.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'stop' && serving === message.run)
            serving = 0;
        else if (message.type === 'odds' && engine)
            serve(port, message);
    };
    loaded.then(() => port.postMessage({ type: engine ? 'ready' : 'failed' }));
}

// ---- The page's requests ----

const loaded = QuorvaneEngine().then(
    (module) => {
        engine = module;
        postMessage({ type: 'ready' });
        work();
        setTimeout(warmUp, 0);
    },
    () => postMessage({ type: 'failed' }));

onmessage = (event) => {
    const message = event.data;
    if (message.type === 'helper') {
        helpers.push(new Helper(message.port));
    } else if (message.type === 'helperGone') {
        helpers[message.index]?.leave();
    } else if (message.type === 'serve') {
        startServing(message.port);
    } else {
        queue.push(message);
        work();
    }
};

async function work() {
    if (working)
        return;
    working = true;
    while (engine && queue.length > 0) {
        const { id, op, kind, fields, extra } = queue.shift();
        const key = op === 'odds' || op === 'prepare' ? keyOf(kind, fields) : null;
        if (op === 'prepare') {
            // Only the last preparation counts, and only while nobody asks.
            if (asked() || queue.length > 0 || kept.key === key)
                continue;
            const answer = await sharedOdds(kind, fields, true);
            if (answer && !answer.failed)
                kept = { key, answer };
            else if (answer?.stopped)
                stopped();
            continue;
        }
        let answer;
        if (op !== 'odds')
            answer = quorvaneAsk(engine, op, kind, fields, extra);
        else if (kept.key === key)
            answer = kept.answer;
        else if (helpers.some((helper) => helper.ready))
            answer = await sharedOdds(kind, fields);
        else
            answer = quorvaneSteppedOdds(engine, kind, fields);
        if (op === 'odds' && !answer.failed)
            kept = { key, answer };
        postMessage({ type: 'answer', id, answer });
        if (answer.stopped)
            stopped();
    }
    working = false;
}

// Its state is lost: it answers nothing more, and says so.
function stopped() {
    engine = null;
    queue.length = 0;
    postMessage({ type: 'failed' });
}
