'use strict';
// The page's binding to the engine (engine-api.js) over a stand-in engine
// that records what it is handed: texts go over as their UTF-8 bytes, a
// refused field is never written, and a trap is told from an answer that
// cannot be read.
//
//   node engine_api_test.js SITE_DIR
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const site = path.resolve(process.argv[2]);
const scope = { TextEncoder, JSON, String };
vm.createContext(scope);
vm.runInContext(fs.readFileSync(path.join(site, 'engine-api.js'), 'utf8'), scope);
// The binding's answer, as an object of this realm.
const ask = (...args) => JSON.parse(JSON.stringify(scope.quorvaneAsk(...args)));

// An engine with a memory of its own: each field gets a place after the last.
function standIn({ refuse = -1, reply = '{"log1":"","log2":"","message":""}', trap = false } = {}) {
    const engine = { HEAPU8: new Uint8Array(1 << 16), fields: [], next: 16 };
    engine._quorvane_field = (index, length) => {
        if (index === refuse)
            return 0;
        const at = engine.next;
        engine.fields[index] = { at, length };
        engine.next += length + 1;
        return at;
    };
    const answer = () => {
        if (trap)
            throw new WebAssembly.RuntimeError('unreachable');
        return 1;
    };
    engine._quorvane_duel = answer;
    engine._quorvane_odds = answer;
    engine.UTF8ToString = () => reply;
    engine.bytes = (index) => {
        const { at, length } = engine.fields[index];
        return Buffer.from(engine.HEAPU8.subarray(at, at + length));
    };
    return engine;
}

const texts = ['20', 'ёж', '€', '𝟏', 'a\u0000b', '\ud800', '', ' 4'];

// Byte for byte: each text's UTF-8, however many UTF-16 units it holds; a
// lone surrogate, which UTF-8 cannot hold, as its three bytes of generalised
// UTF-8 (which the engine refuses), not as another character.
{
    const engine = standIn();
    assert.deepEqual(ask(engine, 'duel', 2, texts),
                     { log1: '', log2: '', message: '' });
    texts.forEach((text, index) => {
        const expected = text === '\ud800' ? Buffer.from([0xED, 0xA0, 0x80])
            : Buffer.from(new TextEncoder().encode(text));
        assert.equal(engine.fields[index].length, expected.length, `field ${index} length`);
        assert.deepEqual(engine.bytes(index), expected, `field ${index} bytes`);
    });
}

// A field the engine refuses (no place to write) is not written at address
// 0, and the engine is not asked: a failed answer, the engine still usable.
{
    const engine = standIn({ refuse: 3 });
    engine.HEAPU8.fill(7, 0, 16);
    let asked = false;
    engine._quorvane_duel = () => { asked = true; return 1; };
    assert.deepEqual(ask(engine, 'duel', 0, texts), { failed: true, stopped: false });
    assert.ok(engine.HEAPU8.subarray(0, 16).every((byte) => byte === 7), 'written at 0');
    assert.equal(asked, false);
}

// A trap stops the engine; an answer that is not JSON does not.
assert.deepEqual(ask(standIn({ trap: true }), 'odds', 0, texts),
                 { failed: true, stopped: true });
assert.deepEqual(ask(standIn({ reply: '{"log1": "cut' }), 'odds', 0, texts),
                 { failed: true, stopped: false });
console.log('engine api: all passed');
