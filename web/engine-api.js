'use strict';
// The page's side of the engine's C interface (engine.cpp), wherever the
// engine was loaded by quorvane-engine.js: on the page itself or in a worker.
//
//   const answer = quorvaneAsk(engine, 'duel', kind, texts);
//
// The field texts go over as UTF-8, byte for byte (a text may hold any
// character, NUL included); the answer is the engine's JSON, read back, or
// {failed: true} when the engine has stopped (a trap, not a rejected input).
function quorvaneAsk(engine, op, kind, fields) {
    const encoder = new TextEncoder();
    try {
        fields.forEach((text, index) => {
            const bytes = encoder.encode(String(text));
            const at = engine._quorvane_field(index, bytes.length);
            engine.HEAPU8.set(bytes, at);
        });
        const call = op === 'odds' ? engine._quorvane_odds : engine._quorvane_duel;
        return JSON.parse(engine.UTF8ToString(call(kind)));
    } catch {
        return { failed: true };
    }
}
