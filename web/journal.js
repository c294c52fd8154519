// The journal of duels on the page: every duel played, a keeper's pending
// secret and a player's word, kept in the browser's own database
// (IndexedDB), never sent anywhere; and its overlay, to find, open, copy,
// name, delete, export and import them. The engine makes and reads every
// entry (its line of the export file) and every text shown; this module
// stores the lines, with what the list needs beside them.
//
//   const journal = new Journal(page);     // see the constructor
//   await journal.keep(answer);            // an entry the engine made

import { copyText } from './copy.js';

const $ = (id) => document.getElementById(id);

// The most played duels kept, as in the window; pending duels and players'
// words are never dropped for space.
const PLAYED_LIMIT = 10000;
const LISTED = 100; // the newest entries that match, shown at once
const FILE_LIMIT = 64 * 1024 * 1024; // the biggest export file the engine reads

// One database a copy of the site, as its caches are: two copies on one
// address keep separate journals.
const DATABASE = `quorvane-journal ${new URL('.', location.href).pathname}`;

// The texts of a new entry as the engine takes them: the verifiable duel's
// four, the post's place, then the entry's own.
export function entryTexts({ secret = '', fingerprint = '', word1 = '', word2 = '', id = '',
                             kind, time = Date.now(), label = '', log1 = '', log2 = '',
                             message = '' }) {
    return [secret, fingerprint, word1, word2, '', id, kind, String(time), label, log1, log2,
            message];
}

// A moment when the page has nothing else to do.
const idle = () => new Promise((resolve) => {
    if ('requestIdleCallback' in window)
        requestIdleCallback(() => resolve(), { timeout: 2000 });
    else
        setTimeout(resolve, 200);
});

// A request's or transaction's end as a promise.
const done = (request) => new Promise((resolve, reject) => {
    if (request instanceof IDBTransaction) {
        request.oncomplete = () => resolve();
        request.onabort = request.onerror = () => reject(request.error);
    } else {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    }
});

// The journal's database, or null where the browser keeps none for the
// page. `closed` is called when another tab (a newer page, or one deleting
// the journal) asks this one to let go of it, or the browser closes it.
function openDatabase(closed) {
    return new Promise((resolve) => {
        let request;
        try {
            request = indexedDB.open(DATABASE, 1);
        } catch {
            resolve(null); // no IndexedDB at all
            return;
        }
        // Version 1: the entries as the list needs them, and their lines.
        request.onupgradeneeded = () => {
            const db = request.result;
            const entries = db.createObjectStore('entries', { keyPath: 'id' });
            entries.createIndex('time', 'time');
            entries.createIndex('newest', 'newest'); // minus the time: newest first
            entries.createIndex('kind', 'kind');
            entries.createIndex('secret', 'secret');
            db.createObjectStore('lines', { keyPath: 'id' });
        };
        request.onsuccess = () => {
            const db = request.result;
            db.onversionchange = () => {
                db.close();
                closed();
            };
            // The browser closed it under the page (its data cleared, say).
            db.onclose = () => closed();
            resolve(db);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
    });
}

// The same fold the engine gives the text it searches: case and "ё".
const fold = (text) => text.toLowerCase().replaceAll('ё', 'е');

export class Journal {
    // `page`: {ask(op, extra, kind, fields), open(entry), overlay()} — ask the
    // engine (kind and fields: the form's, unless given), put an opened
    // entry back into the form, and the overlay's show and close.
    constructor(page) {
        this.page = page;
        this.panel = $('JournalPanel');
        this.texts = this.panel.dataset;
        this.filter = $('edtJournalFilter');
        this.list = $('lstJournal');
        this.label = $('edtJournalLabel');
        this.status = $('lblJournalStatus');
        this.file = $('journalFile');
        this.rows = [];      // every entry, newest first
        this.shown = [];     // those that match the filter
        this.selected = null;
        this.shownTexts = new Map(); // id: {title, label} of entries listed
        this.renders = 0;
        this.loads = 0;
        this.total = 0;                 // entries in the journal
        this.complete = Promise.resolve(); // every entry read into this.rows
        this.reading = Promise.resolve();  // the newest entries and the count read
        this.settled = false;              // this.rows: the whole journal as read
        // What this.rows holds is the journal as it is, unless this page or
        // another (which says so on the channel) has written since.
        this.stale = true;
        this.channel = 'BroadcastChannel' in self ? new BroadcastChannel(DATABASE) : null;
        if (this.channel) {
            this.channel.onmessage = () => {
                this.stale = true;
            };
        }
        this.deleteAllArmed = false;
        this.opened = null;

        this.filter.addEventListener('input', () => this.applyFilter());
        this.list.addEventListener('click', (event) => {
            const button = event.target.closest('button');
            if (button)
                this.select(button.dataset.id, false);
        });
        this.list.addEventListener('dblclick', () => this.openSelected());
        this.list.addEventListener('keydown', (event) => this.moveSelection(event));
        this.label.addEventListener('keydown', (event) => {
            if (event.key === 'Enter')
                this.labelSelected();
        });
        const actions = {
            btnJournalOpen: () => this.openSelected(),
            btnJournalCopy: () => this.copySelected(),
            btnJournalLabel: () => this.labelSelected(),
            btnJournalDelete: () => this.deleteSelected(),
            btnJournalDeleteAll: () => this.deleteAll(),
            btnJournalExport: () => this.exportFile(),
            btnJournalImport: () => this.file.click(),
        };
        for (const [id, action] of Object.entries(actions)) {
            $(id).addEventListener('click', () => {
                if (id !== 'btnJournalDeleteAll')
                    this.deleteAllArmed = false;
                action();
            });
        }
        this.file.addEventListener('change', () => this.importFile());
    }

    say(text) {
        this.status.textContent = text;
    }

    // The database, opened on first need and again after another tab made
    // this one let go of it or the browser closed it; what was read of it
    // is read again.
    get ready() {
        this.opened ??= openDatabase(() => {
            this.opened = null;
            this.stale = true;
        });
        return this.opened;
    }

    // A write's failure as the user reads it: a full store named as such.
    failure(error) {
        return error?.name === 'QuotaExceededError' ? this.texts.full
            : `${this.texts.unavailable} (${error?.name ?? error})`;
    }

    sayCount() {
        const total = this.total;
        if (total === 0)
            this.say(this.texts.empty);
        else if (this.filter.value.trim() === '' && total > LISTED)
            this.say(this.texts.more.replace('%1', total).replace('%2', LISTED));
        else if (this.shown.length > LISTED)
            this.say(this.texts.more.replace('%1', this.shown.length).replace('%2', LISTED));
        else
            this.say(this.texts.count.replace('%1', total).replace('%2', this.shown.length));
    }

    // Keeps an entry the engine made ({error} is said and kept nothing),
    // committed to disk before it returns; gives back the line that says why
    // it was not kept, or ''. A database closed under the page (cleared,
    // deleted) is opened anew and the write tried once more.
    async keep(answer) {
        if (answer.failed)
            return '';
        if (answer.error) {
            this.say(answer.error);
            return answer.error;
        }
        for (let attempt = 0; ; ++attempt) {
            const db = await this.ready;
            if (!db) {
                this.unavailable();
                return this.texts.unavailable;
            }
            try {
                const transaction = db.transaction(['entries', 'lines'], 'readwrite',
                                                   { durability: 'strict' });
                this.put(transaction, answer);
                const dropped = [];
                if (answer.kind === 'played')
                    this.prune(transaction, dropped);
                await done(transaction);
                this.keptHere(answer, dropped);
                return '';
            } catch (error) {
                if (attempt === 0 && error?.name === 'InvalidStateError') {
                    this.opened = null; // closed under the page: open it again
                    continue;
                }
                const line = this.failure(error);
                this.stale = true;
                this.say(line);
                return line;
            }
        }
    }

    // No database: the overlay's list and count say so, not what was read last.
    unavailable() {
        this.rows = [];
        this.shown = [];
        this.total = 0;
        this.stale = true;
        this.list.replaceChildren();
        this.say(this.texts.unavailable);
    }

    // The journal has been written: read it again on opening, here and in
    // every other page of the site.
    changed() {
        this.stale = true;
        this.channel?.postMessage('changed');
    }

    // An entry this page kept (and the played duels that made room for it):
    // the list as read takes it in place, so that opening or filtering next
    // waits for no read; other pages read theirs again. While the list is
    // being read, it is read again instead.
    keptHere({ id, kind, time, secret, search, title, label }, dropped) {
        this.channel?.postMessage('changed');
        if (this.stale || !this.settled) {
            this.stale = true;
            return;
        }
        const gone = new Set([id, ...dropped]);
        const rows = this.rows.filter((row) => !gone.has(row.id));
        const at = rows.findIndex((row) => row.time < time);
        rows.splice(at < 0 ? rows.length : at, 0,
                    { id, kind, time, newest: -time, secret, search });
        this.total += rows.length - this.rows.length;
        this.rows = rows;
        this.shownTexts.set(id, { title, label });
    }

    put(transaction, { id, kind, time, secret, title, search, label, line }) {
        transaction.objectStore('entries').put({ id, kind, time, newest: -time, secret, search });
        transaction.objectStore('lines').put({ id, line, title, label });
        this.shownTexts.delete(id);
    }

    // Drops the oldest played duels beyond the limit, in `transaction`;
    // their ids go into `dropped`.
    prune(transaction, dropped = []) {
        const entries = transaction.objectStore('entries');
        const count = entries.index('kind').count('played');
        count.onsuccess = () => {
            let excess = count.result - PLAYED_LIMIT;
            if (excess <= 0)
                return;
            entries.index('time').openCursor().onsuccess = (event) => {
                const cursor = event.target.result;
                if (!cursor || excess <= 0)
                    return;
                if (cursor.value.kind === 'played') {
                    dropped.push(cursor.value.id);
                    cursor.delete();
                    transaction.objectStore('lines').delete(cursor.value.id);
                    --excess;
                }
                cursor.continue();
            };
        };
    }

    // The pending duel with `secret`, if the journal holds one: {id, label}.
    async pendingWithSecret(secret) {
        const db = await this.ready;
        if (!db || !secret)
            return null;
        try {
            const transaction = db.transaction(['entries', 'lines']);
            const found = await done(transaction.objectStore('entries').index('secret')
                .getAll(secret));
            const pending = found.find((entry) => entry.kind === 'pending');
            return pending ? await done(transaction.objectStore('lines').get(pending.id)) : null;
        } catch {
            return null;
        }
    }

    // The lines of the players' words kept, one a line, for a post's check.
    async wordLines() {
        const db = await this.ready;
        if (!db)
            return '';
        try {
            const transaction = db.transaction(['entries', 'lines']);
            const words = await done(transaction.objectStore('entries').index('kind')
                .getAllKeys('word'));
            const lines = await Promise.all(words.map(
                (id) => done(transaction.objectStore('lines').get(id))));
            return lines.filter(Boolean).map((entry) => entry.line).join('\n');
        } catch {
            return '';
        }
    }

    // Reads the journal again and shows it; run as the overlay opens.
    // Reads the journal again and shows it; run as the overlay opens. The
    // newest entries and the count come first, read alone (a full journal's
    // every entry takes the browser a while); the rest, which the filter
    // looks through, follows.
    async refresh(quiet = false) {
        if (!quiet)
            this.deleteAllArmed = false;
        const db = await this.ready;
        if (!db) {
            if (!quiet)
                this.unavailable();
            return;
        }
        // Read before it is shown (preload), the list is only drawn.
        const show = () => (quiet ? this.fetchTitles(this.rows.slice(0, LISTED))
            : this.applyFilter());
        if (!this.stale) {
            await this.reading; // a read begun before (preload) ends first
            await show(); // as read last, nothing written since
            return;
        }
        this.stale = false;
        this.settled = false;
        let read;
        this.reading = new Promise((resolve) => {
            read = resolve;
        });
        const loading = ++this.loads;
        try {
            const transaction = db.transaction('entries');
            const entries = transaction.objectStore('entries');
            const total = done(entries.count());
            const newest = await done(entries.index('newest').getAll(null, LISTED));
            this.total = await total;
            if (this.filter.value.trim() === '' && this.total > newest.length) {
                // Shown first; then the rest, which would hold the list up.
                this.rows = newest;
                let loaded;
                this.complete = new Promise((resolve) => {
                    loaded = resolve;
                });
                read();
                await show();
                if (quiet)
                    await idle(); // read ahead: the rest waits for the page to be idle
                const rows = await done(db.transaction('entries').objectStore('entries')
                    .index('time').getAll()).catch(() => null);
                if (loading === this.loads && rows) {
                    this.rows = rows.reverse();
                    this.total = this.rows.length;
                    this.settled = true;
                }
                loaded();
                return;
            }
            this.rows = newest.length === this.total ? newest
                : (await done(entries.index('time').getAll())).reverse();
            this.total = this.rows.length;
            this.settled = loading === this.loads;
        } catch (error) {
            this.rows = [];
            this.total = 0;
            this.stale = true;
            if (!quiet)
                this.say(`${this.texts.unavailable} (${error?.name ?? error})`);
        }
        this.complete = Promise.resolve();
        read();
        await show();
    }

    // Reads the journal's newest entries, their titles and the count ahead
    // of need, once the page has loaded: the overlay's first opening then
    // only draws them.
    preload() {
        return this.refresh(true);
    }

    async applyFilter() {
        const terms = fold(this.filter.value).split(/\s+/u).filter(Boolean);
        this.list.setAttribute('aria-busy', 'true');
        if (terms.length)
            await this.complete; // every entry, not the newest alone
        this.shown = this.rows.filter(
            (row) => terms.every((term) => row.search.includes(term)));
        if (!this.shown.some((row) => row.id === this.selected))
            this.selected = this.shown[0]?.id ?? null;
        this.sayCount();
        return this.render();
    }

    // Reads the titles and labels of `rows` that are not read yet.
    async fetchTitles(rows) {
        const missing = rows.filter((row) => !this.shownTexts.has(row.id));
        const db = missing.length ? await this.ready : null;
        if (!db)
            return;
        try {
            const lines = db.transaction('lines').objectStore('lines');
            const read = await Promise.all(missing.map((row) => done(lines.get(row.id))));
            for (const entry of read) {
                if (entry)
                    this.shownTexts.set(entry.id, { title: entry.title, label: entry.label });
            }
        } catch {
            // Listed without their titles: the next opening reads them again.
        }
    }

    // Lists the newest entries shown, their titles and labels read first.
    async render() {
        const generation = ++this.renders;
        const listed = this.shown.slice(0, LISTED);
        await this.fetchTitles(listed);
        if (generation !== this.renders)
            return; // the list changed meanwhile: its own render lists it
        const items = listed.map((row) => {
            const item = document.createElement('li');
            const button = document.createElement('button');
            button.type = 'button';
            button.dataset.id = row.id;
            button.textContent = this.shownTexts.get(row.id)?.title ?? '';
            const selected = row.id === this.selected;
            button.setAttribute('aria-pressed', String(selected));
            button.tabIndex = selected ? 0 : -1;
            item.append(button);
            return item;
        });
        this.list.replaceChildren(...items);
        this.list.setAttribute('aria-busy', 'false');
        this.label.value = this.selectedLabel();
    }

    selectedLabel() {
        return this.shownTexts.get(this.selected)?.label ?? '';
    }

    select(id, focus) {
        this.selected = id;
        for (const button of this.list.querySelectorAll('button')) {
            const selected = button.dataset.id === id;
            button.setAttribute('aria-pressed', String(selected));
            button.tabIndex = selected ? 0 : -1;
            if (selected && focus)
                button.focus();
        }
        this.label.value = this.selectedLabel();
    }

    // Up and Down move through the list, Enter opens the entry.
    moveSelection(event) {
        const buttons = [...this.list.querySelectorAll('button')];
        const at = buttons.findIndex((button) => button.dataset.id === this.selected);
        const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
        if (step && buttons.length) {
            event.preventDefault();
            const next = buttons[Math.min(Math.max(at + step, 0), buttons.length - 1)];
            this.select(next.dataset.id, true);
        } else if (event.key === 'Enter' && at >= 0) {
            event.preventDefault();
            this.select(buttons[at].dataset.id, false);
            this.openSelected();
        }
    }

    // The selected entry, read whole by the engine; null (said) when none.
    async selectedEntry() {
        const db = await this.ready;
        if (!this.selected || !db) {
            this.say(this.texts.chooseFirst);
            return null;
        }
        try {
            const stored = await done(db.transaction('lines').objectStore('lines')
                .get(this.selected));
            const entry = await this.page.ask('journalOpen', ['', '', '', '', stored.line]);
            if (entry.error || entry.failed) {
                this.say(entry.error ?? '');
                return null;
            }
            return entry;
        } catch (error) {
            this.say(`${this.texts.unavailable} (${error?.name ?? error})`);
            return null;
        }
    }

    async openSelected() {
        const entry = await this.selectedEntry();
        if (entry)
            this.page.open(entry);
    }

    async copySelected() {
        const entry = await this.selectedEntry();
        if (!entry)
            return;
        const copied = await copyText(entry.forum);
        this.say(copied ? $('copied').dataset.copied : $('copied').dataset.failed);
    }

    // The selected entry under the label typed: made again by the engine.
    async labelSelected() {
        const entry = await this.selectedEntry();
        if (!entry)
            return;
        const answer = await this.page.ask('journalEntry', entryTexts({
            ...entry, label: this.label.value }), entry.type, entry.fields);
        if (!await this.keep(answer)) {
            await this.refresh();
            this.select(entry.id, false);
            this.say(this.texts.labelled);
        }
    }

    async remove(ids) {
        const db = await this.ready;
        if (!db) {
            this.say(this.texts.unavailable);
            return false;
        }
        try {
            const transaction = db.transaction(['entries', 'lines'], 'readwrite',
                                               { durability: 'strict' });
            for (const store of ['entries', 'lines']) {
                if (ids === null)
                    transaction.objectStore(store).clear();
                else
                    ids.forEach((id) => transaction.objectStore(store).delete(id));
            }
            await done(transaction);
            this.changed();
            return true;
        } catch (error) {
            this.say(`${this.texts.unavailable} (${error?.name ?? error})`);
            return false;
        }
    }

    async deleteSelected() {
        if (!this.selected) {
            this.say(this.texts.chooseFirst);
            return;
        }
        const at = this.shown.findIndex((row) => row.id === this.selected);
        if (!await this.remove([this.selected]))
            return;
        this.selected = null;
        await this.refresh();
        const next = this.shown[Math.min(at, this.shown.length - 1)];
        if (next)
            this.select(next.id, false);
        this.say(this.texts.deleted);
    }

    async deleteAll() {
        if (!this.deleteAllArmed) {
            this.deleteAllArmed = true;
            this.say(this.texts.confirmDeleteAll);
            return;
        }
        this.deleteAllArmed = false;
        if (!await this.remove(null))
            return;
        await this.refresh();
        this.say(this.texts.deletedAll);
    }

    // The export file, made by the engine from the lines kept, downloaded.
    async exportFile() {
        const db = await this.ready;
        if (!db) {
            this.say(this.texts.unavailable);
            return;
        }
        const stored = await done(db.transaction('lines').objectStore('lines').getAll());
        const answer = await this.page.ask(
            'journalWrite', ['', '', '', '', stored.map((entry) => entry.line).join('\n')]);
        if (answer.failed || answer.error) {
            this.say(answer.error ?? '');
            return;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([answer.file], { type: 'text/plain' }));
        link.download = this.texts.fileName;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        this.say(this.texts.exported.replace('%1', this.texts.fileName));
    }

    // A file the user picked, read by the engine and merged: entries the
    // journal lacks are added, a pending duel becomes the played one only
    // when the file holds that duel played (the engine decides), anything
    // else under a kept id leaves the journal's entry, all in one
    // transaction, or nothing when the file is bad.
    async importFile() {
        const picked = this.file.files[0];
        this.file.value = '';
        if (!picked)
            return;
        if (picked.size > FILE_LIMIT) {
            this.say(this.texts.tooBig);
            return;
        }
        let text;
        try {
            text = new TextDecoder('utf-8', { fatal: true }).decode(await picked.arrayBuffer());
        } catch (error) {
            this.say(error instanceof TypeError ? this.texts.notUtf8
                : this.texts.unreadable.replace('%1', picked.name));
            return;
        }
        const answer = await this.page.ask('journalRead', ['', '', '', '', text]);
        if (answer.failed || answer.error) {
            this.say(answer.error ?? '');
            return;
        }
        const db = await this.ready;
        if (!db) {
            this.unavailable();
            return;
        }
        const counts = { added: 0, present: 0, conflicts: 0, pruned: 0 };
        try {
            // The journal's lines under the file's ids, for the engine to weigh.
            const reading = db.transaction('lines').objectStore('lines');
            const kept = await Promise.all(answer.entries.map(
                (entry) => done(reading.get(entry.id))));
            const keptLines = kept.map((stored) => stored?.line ?? '');
            const merge = await this.page.ask('journalMerge', [
                '', '', '', '', answer.entries.map((entry) => entry.line).join('\n'),
                keptLines.join('\n')]);
            if (merge.failed || merge.error) {
                this.say(merge.error ?? '');
                return;
            }
            const transaction = db.transaction(['entries', 'lines'], 'readwrite',
                                               { durability: 'strict' });
            const lines = transaction.objectStore('lines');
            // An entry that another tab (or an earlier line of the file)
            // changed since the engine weighed it stays as it is now.
            const writes = merge.merges.map((weighed, index) => ({ ...weighed, index }))
                .filter(({ merge: verdict }) => verdict === 'add' || verdict === 'played');
            counts.present = merge.merges.filter(({ merge: verdict }) => verdict === 'present')
                .length;
            counts.conflicts = merge.merges.length - writes.length - counts.present;
            const now = await Promise.all(writes.map(({ entry }) => done(lines.get(entry.id))));
            const written = new Set();
            writes.forEach(({ entry, index }, at) => {
                if (written.has(entry.id) || (now[at]?.line ?? '') !== keptLines[index]) {
                    ++counts.conflicts;
                    return;
                }
                written.add(entry.id);
                this.put(transaction, entry);
                ++counts.added;
            });
            const dropped = [];
            this.prune(transaction, dropped);
            await done(transaction);
            counts.pruned = dropped.length;
            this.changed();
        } catch (error) {
            this.say(this.failure(error));
            return;
        }
        await this.refresh();
        let line = this.texts.imported.replace('%1', counts.added)
            .replace('%2', counts.present);
        if (counts.conflicts)
            line += this.texts.conflicts.replace('%1', counts.conflicts);
        if (counts.pruned)
            line += this.texts.pruned.replace('%1', counts.pruned);
        this.say(line);
    }
}
