'use strict';
// The duel engine in a worker, so that the page never waits on it. The page
// posts {id, op: 'duel' | 'odds', kind, fields: [8 texts]} and gets back
// {type: 'answer', id, answer}, the engine's own answer; first comes
// {type: 'ready'}, or {type: 'failed'} when the engine cannot be loaded.
importScripts('quorvane-engine.js');

const encoder = new TextEncoder();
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
        postMessage({ type: 'answer', id, answer: ask(op, kind, fields) });
    }
}

// Hands the field texts to the engine as UTF-8, byte for byte (a text may
// hold any character, NUL included), and reads its JSON answer.
function ask(op, kind, fields) {
    try {
        fields.forEach((text, index) => {
            const bytes = encoder.encode(String(text));
            const at = engine._quorvane_field(index, bytes.length);
            engine.HEAPU8.set(bytes, at);
        });
        const call = op === 'odds' ? engine._quorvane_odds : engine._quorvane_duel;
        return JSON.parse(engine.UTF8ToString(call(kind)));
    } catch (error) {
        // The engine stopped (a trap, not a rejected input): it cannot go on.
        engine = null;
        postMessage({ type: 'failed' });
        return { failed: true };
    }
}
