'use strict';
// The duel engine in a worker, for what takes a while (the odds), so that the
// page never waits on it. The page posts {id, op: 'duel' | 'odds', kind,
// fields: [8 texts]} and gets back {type: 'answer', id, answer}, the engine's
// own answer; first comes {type: 'ready'}, or {type: 'failed'} when the
// engine cannot be loaded or has stopped.
importScripts('quorvane-engine.js', 'engine-api.js');

const queue = [];
let engine = null;

QuorvaneEngine().then(
    (module) => {
        engine = module;
        postMessage({ type: 'ready' });
        work();
    },
    () => postMessage({ type: 'failed' }));

onmessage = (event) => {
    queue.push(event.data);
    work();
};

function work() {
    while (engine && queue.length > 0) {
        const { id, op, kind, fields } = queue.shift();
        const answer = quorvaneAsk(engine, op, kind, fields);
        if (answer.failed) {
            engine = null;
            postMessage({ type: 'failed' });
        }
        postMessage({ type: 'answer', id, answer });
    }
}
