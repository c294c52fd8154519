'use strict';
// The page's side of the engine's C interface (engine.cpp), wherever the
// engine was loaded by quorvane-engine.js: on the page itself or in a worker.
//
//   const answer = quorvaneAsk(engine, 'duel', kind, texts);
//
// `op` is 'duel' (play one), 'odds' (work them out) or 'setup' (which duel
// the fields describe, the same text for the same duel however written); for
// a verifiable duel, 'verified' (play it), 'newSecret', 'word' (suggest one),
// 'check' (a post) or 'parts' (a post cut into a chat's messages), with its
// texts in `extra`: secret, fingerprint, word 1, word 2, post. For the
// journal, 'journalEntry' (a new entry: those texts, then its id, kind, time,
// label, logs and message), 'journalOpen' (an
// entry's line, as the post), 'journalRead' (an export file, as the post) and
// 'journalWrite' (entries' lines, one a line, as the post) and 'journalMerge'
// (an import's lines as the post, the journal's under the same ids after it).
// The odds in steps, so that the worker can look up between
// them (see engine.cpp): 'oddsBegin', then engine._quorvane_odds_play(batch)
// batch by batch until engine._quorvane_odds_done(), then 'oddsAnswer'.
//
// The field texts go over as UTF-8, byte for byte (a text may hold any
// character, NUL included); the answer is the engine's JSON, read back. When
// that fails the answer is {failed: true, stopped}: `stopped` when the engine
// itself broke off (a trap: its state is lost, and it must not be asked
// again), not when only this answer could not be handed over or read.
// A text's UTF-8, except that a lone surrogate (which UTF-8 cannot hold) is
// written as its three bytes of generalised UTF-8, which the engine refuses,
// rather than replaced by another character.
function quorvaneUtf8(text, encoder) {
    if (!/[\uD800-\uDFFF]/u.test(text))
        return encoder.encode(text);
    const bytes = [];
    for (const character of text) {
        const unit = character.charCodeAt(0);
        if (character.length === 1 && unit >= 0xD800 && unit <= 0xDFFF)
            bytes.push(0xE0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3F), 0x80 | (unit & 0x3F));
        else
            bytes.push(...encoder.encode(character));
    }
    return new Uint8Array(bytes);
}

function quorvaneAsk(engine, op, kind, fields, extra = []) {
    const encoder = new TextEncoder();
    let reply;
    try {
        const put = (slot, texts) => texts.every((text, index) => {
            const bytes = quorvaneUtf8(String(text), encoder);
            const at = slot(index, bytes.length);
            if (at)
                engine.HEAPU8.set(bytes, at);
            return at !== 0; // refused: nowhere to write
        });
        if (!put(engine._quorvane_field, fields) || !put(engine._quorvane_text, extra))
            return { failed: true, stopped: false };
        const call = { duel: engine._quorvane_duel, odds: engine._quorvane_odds,
                       oddsBegin: engine._quorvane_odds_begin,
                       oddsAnswer: engine._quorvane_odds_answer,
                       setup: engine._quorvane_setup, verified: engine._quorvane_verified_duel,
                       newSecret: engine._quorvane_new_secret,
                       word: engine._quorvane_suggest_word,
                       check: engine._quorvane_check_post,
                       parts: engine._quorvane_post_parts,
                       journalEntry: engine._quorvane_journal_entry,
                       journalOpen: engine._quorvane_journal_open,
                       journalRead: engine._quorvane_journal_read,
                       journalWrite: engine._quorvane_journal_write,
                       journalMerge: engine._quorvane_journal_merge }[op];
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
