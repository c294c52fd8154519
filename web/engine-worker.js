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
// the user asks: it gives up as soon as anything else comes (a question, or
// other texts to prepare), goes on when the question is for those very odds,
// and keeps the last odds it worked out for the next 'odds' of the same texts.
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
    if (queue.length === 0 && !working) {
        const [kind, fields] = warmUps.shift();
        workOutOdds(kind, fields);
    }
    setTimeout(warmUp, 0);
}

// Resolves once the messages that came meanwhile have been handled: a
// message to itself, over one channel held for good (a port nobody holds may
// be collected with its message still on the way).
const turns = new MessageChannel();
const turnsWaiting = [];
turns.port1.onmessage = () => turnsWaiting.shift()();
function nextTask() {
    return new Promise((resolve) => {
        turnsWaiting.push(resolve);
        turns.port2.postMessage(null);
    });
}

// ---- The odds ----

// The odds of the duel, as 'odds' answers them, worked out a batch of
// simulated duels at a time. When `preparing`, it looks between batches for
// messages, and gives up (null) once one has come that is not for these
// odds; otherwise it is done before it returns.
async function workOutOdds(kind, fields, preparing = false) {
    const key = keyOf(kind, fields);
    const begun = quorvaneAsk(engine, 'oddsBegin', kind, fields);
    if (begun.failed || !begun.simulate)
        return begun;
    try {
        for (let batch = 0; !engine._quorvane_odds_done(); ++batch) {
            if (engine._quorvane_odds_play(batch) === 0)
                break; // nothing left to play: the answer says it failed
            if (preparing) {
                await nextTask();
                if (queue.some((message) => !forOdds(message, key)))
                    return null;
            }
        }
    } catch {
        return { failed: true, stopped: true };
    }
    return quorvaneAsk(engine, 'oddsAnswer', kind, fields);
}

// The odds last worked out, and for which texts.
let kept = { key: null, answer: null };

function keyOf(kind, fields) {
    return JSON.stringify([kind, fields]);
}

// Whether `message` asks for, or to prepare, the odds of the texts `key`.
function forOdds(message, key) {
    return (message.op === 'odds' || message.op === 'prepare')
        && keyOf(message.kind, message.fields) === key;
}

// ---- The page's requests ----

QuorvaneEngine().then(
    (module) => {
        engine = module;
        postMessage({ type: 'ready' });
        work();
        setTimeout(warmUp, 0);
    },
    () => postMessage({ type: 'failed' }));

onmessage = (event) => {
    queue.push(event.data);
    work();
};

async function work() {
    if (working)
        return;
    working = true;
    while (engine && queue.length > 0) {
        const { id, op, kind, fields, extra } = queue.shift();
        const key = op === 'odds' || op === 'prepare' ? keyOf(kind, fields) : null;
        if (op === 'prepare') {
            // Only the last message counts: a question, or later texts.
            if (queue.length > 0 || kept.key === key)
                continue;
            const answer = await workOutOdds(kind, fields, true);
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
        else
            answer = await workOutOdds(kind, fields);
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
