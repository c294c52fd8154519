'use strict';
// The duel engine in a worker, for what takes a while (the odds), so that the
// page never waits on it. The page posts {id, op: 'duel' | 'odds', kind,
// fields: [8 texts]} and gets back {type: 'answer', id, answer}, the engine's
// own answer; first comes {type: 'ready'}, or {type: 'failed'} when the
// engine cannot be loaded; {type: 'failed'} also follows the answer after
// which the engine stopped, and then the worker answers nothing more.
importScripts('quorvane-engine.js', 'engine-api.js');

const queue = [];
let engine = null;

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
    if (queue.length === 0) {
        const [kind, fields] = warmUps.shift();
        quorvaneAsk(engine, 'odds', kind, fields);
    }
    setTimeout(warmUp, 0);
}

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

function work() {
    while (engine && queue.length > 0) {
        const { id, op, kind, fields, extra } = queue.shift();
        const answer = quorvaneAsk(engine, op, kind, fields, extra);
        postMessage({ type: 'answer', id, answer });
        if (answer.stopped) {
            // Its state is lost: it answers nothing more, and says so.
            engine = null;
            queue.length = 0;
            postMessage({ type: 'failed' });
        }
    }
}
