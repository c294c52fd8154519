'use strict';
// The page's side of the engine's C interface (engine.cpp), wherever the
// engine was loaded by quorvane-engine.js: on the page itself or in a worker.
//
//   const answer = quorvaneAsk(engine, 'duel', kind, texts);
//
// `op` is 'duel' (play one), 'odds' (work them out) or 'setup' (which duel
// the fields describe, the same text for the same duel however written).
//
// The field texts go over as UTF-8, byte for byte (a text may hold any
// character, NUL included); the answer is the engine's JSON, read back. When
// that fails the answer is {failed: true, stopped}: `stopped` when the engine
// itself broke off (a trap: its state is lost, and it must not be asked
// again), not when only this answer could not be handed over or read.
function quorvaneAsk(engine, op, kind, fields) {
    const encoder = new TextEncoder();
    let reply;
    try {
        for (const [index, text] of fields.entries()) {
            const bytes = encoder.encode(String(text));
            const at = engine._quorvane_field(index, bytes.length);
            if (!at)
                return { failed: true, stopped: false }; // refused: nowhere to write
            engine.HEAPU8.set(bytes, at);
        }
        const call = { duel: engine._quorvane_duel, odds: engine._quorvane_odds,
                       setup: engine._quorvane_setup }[op];
        reply = engine.UTF8ToString(call(kind));
    } catch {
        return { failed: true, stopped: true };
    }
    try {
        return JSON.parse(reply);
    } catch {
        return { failed: true, stopped: false };
    }
}
