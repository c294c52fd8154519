// The verifiable duel's overlay: a new secret and its fingerprint, the
// players' words, the duel played with the dice these fix, the post for the
// forum and the check of a pasted post. Every rule and text is the engine's;
// this module moves texts between the overlay and the page's engine.
//
//   const verifiable = new Verifiable(page);   // see the constructor
//   verifiable.linkTexts();                     // for the page's address
//
// The page's address carries the fingerprint and the words, never the
// secret: an address copied to post the fingerprint, or after a trial play,
// would give it away. The link to a played duel, secret and all, is copied
// by a button of its own.

import { copyText } from './copy.js';
import { readVerifiableLink } from './duel-link.js';
import { entryTexts } from './journal.js';

const $ = (id) => document.getElementById(id);

export class Verifiable {
    // `page`: {ask(op, extra), showReport(answer), open(), changed(),
    // link(texts), journal} — ask the engine with the fields and duel type as
    // they are, show a duel's logs in the page's results, open the overlay,
    // say that the texts of the address have changed, make the address of
    // the fields' duel with the verifiable texts `texts`, and the journal.
    constructor(page) {
        this.page = page;
        this.panel = $('VerifyPanel');
        this.secret = $('edtSecret');
        this.fingerprint = $('edtFingerprint');
        this.words = [$('edtWord1'), $('edtWord2')];
        this.status = $('lblVerifyStatus');
        this.post = $('memPost');
        this.check = $('memCheck');
        this.linkButton = $('btnCopyLink');
        // Whether the duel the fields and texts describe has been played and
        // shown: only then is there a link to it, the secret included.
        this.revealed = false;
        // The secrets played here, each with the words it was played with.
        this.played = new Map();

        $('btnNewSecret').addEventListener('click', () => this.newSecret());
        $('btnCopySecret').addEventListener('click', () => this.copy(this.secret.value));
        $('btnCopyFingerprint').addEventListener('click',
                                                 () => this.copy(this.fingerprint.value));
        $('btnSuggestWord1').addEventListener('click', () => this.suggestWord(0));
        $('btnSuggestWord2').addEventListener('click', () => this.suggestWord(1));
        $('btnPlayVerified').addEventListener('click', () => this.play());
        $('btnCopyPost').addEventListener('click', () => this.copy(this.post.value));
        $('btnCopyParts').addEventListener('click', () => this.copyPart());
        this.linkButton.addEventListener('click', () => this.copyLink());
        $('btnCheckPost').addEventListener('click', () => this.checkPost());
        for (const input of [this.secret, this.fingerprint, ...this.words]) {
            input.addEventListener('input', () => {
                this.setRevealed(false);
                this.page.changed();
            });
        }
        // A word typed for someone else's fingerprint is the player's part.
        this.words.forEach((input, player) => {
            input.addEventListener('change', () => this.keepWord(player));
        });
    }

    // Keeps the player's word for the fingerprint in the overlay, when the
    // user is a player (no secret here: the keeper has one): one entry for
    // each fingerprint and player.
    async keepWord(player) {
        const word = this.words[player].value;
        const fingerprint = this.fingerprint.value.trim();
        if (!word || !fingerprint || this.secret.value.trim())
            return;
        const answer = await this.page.ask('journalEntry', entryTexts({
            kind: 'word', fingerprint, word1: player === 0 ? word : '',
            word2: player === 1 ? word : '' }));
        if (!answer.error)
            await this.page.journal.keep(answer);
    }

    // Fills the overlay from a journal entry.
    showEntry(entry) {
        this.secret.value = entry.secret;
        this.fingerprint.value = entry.fingerprint;
        this.words[0].value = entry.word1;
        this.words[1].value = entry.word2;
        this.post.value = entry.kind === 'played' ? entry.post
            : entry.kind === 'pending' ? entry.forum : '';
        this.setRevealed(false);
        this.say(entry.kind === 'pending' ? $('JournalPanel').dataset.pendingOpened : '');
    }

    setRevealed(revealed) {
        this.revealed = revealed;
        this.linkButton.disabled = !revealed;
    }

    // The fields or the duel type have changed: the duel played is no longer
    // the one they describe.
    duelChanged() {
        this.setRevealed(false);
    }

    // The texts for the page's address, in the order duel-link.js names them:
    // never the secret.
    linkTexts() {
        return [this.fingerprint.value.trim(), this.words[0].value, this.words[1].value, ''];
    }

    // Copies the link to the duel just played, which opens it played again.
    copyLink() {
        if (!this.revealed)
            return;
        this.copy(this.page.link([this.fingerprint.value.trim(), this.words[0].value,
                                  this.words[1].value, this.secret.value.trim()]));
    }

    // Fills the overlay from the address, when it carries a fingerprint, and
    // opens it; with the secret too, the duel is played and shown at once.
    async fillFromAddress(search) {
        const [fingerprint, word1, word2, secret] = readVerifiableLink(search);
        if (fingerprint === null)
            return;
        this.fingerprint.value = fingerprint;
        this.words[0].value = word1 ?? '';
        this.words[1].value = word2 ?? '';
        this.secret.value = secret ?? '';
        this.page.open();
        if (secret !== null)
            await this.play();
    }

    say(text) {
        this.status.textContent = text;
    }

    // Whether the engine's `answer` is one to show: not a failure (the page
    // says so) nor an error, which is said here.
    usable(answer) {
        if (answer.error && !answer.failed)
            this.say(answer.error);
        return !answer.failed && !answer.error;
    }

    async newSecret() {
        this.post.value = '';
        const answer = await this.page.ask('newSecret');
        if (!this.usable(answer))
            return;
        // Kept, committed to disk, before the first post is shown: a secret
        // lost before its reveal cannot be made again.
        const entry = await this.page.ask('journalEntry', entryTexts({
            kind: 'pending', secret: answer.secret, fingerprint: answer.fingerprint }));
        const problem = await this.page.journal.keep(entry);
        this.secret.value = answer.secret;
        this.fingerprint.value = answer.fingerprint;
        this.post.value = answer.announcement;
        this.setRevealed(false);
        this.page.changed();
        this.say(this.status.dataset.newSecret
                 + (problem ? ` ${$('JournalPanel').dataset.notKept}${problem}` : ''));
    }

    async suggestWord(player) {
        const answer = await this.page.ask('word');
        if (!this.usable(answer))
            return;
        this.words[player].value = answer.word;
        this.setRevealed(false);
        this.page.changed();
        await this.keepWord(player);
    }

    async play() {
        this.post.value = '';
        this.setRevealed(false);
        const texts = [this.secret.value, this.fingerprint.value, this.words[0].value,
                       this.words[1].value];
        const answer = await this.page.ask('verified', texts);
        if (!this.usable(answer))
            return;
        // Kept before it is shown; the played duel takes the place of its
        // pending entry, label and all.
        const secret = texts[0].trim().toLowerCase();
        const pending = await this.page.journal.pendingWithSecret(secret);
        const entry = await this.page.ask('journalEntry', entryTexts({
            kind: 'played', id: pending?.id ?? '', label: pending?.label ?? '',
            secret: texts[0].trim(), fingerprint: texts[1], word1: texts[2], word2: texts[3],
            log1: answer.log1, log2: answer.log2, message: answer.message }));
        const problem = await this.page.journal.keep(entry);
        this.page.showReport(answer);
        this.post.value = answer.post;
        this.setRevealed(true);
        this.page.changed();
        // A secret is revealed with its duel's post; played again with other
        // words, its outcome was known in advance to anyone who saw that post.
        const words = JSON.stringify([texts[2], texts[3]]);
        if (!this.played.has(secret))
            this.played.set(secret, words);
        this.say((this.played.get(secret) === words ? this.status.dataset.played
                                                    : this.status.dataset.secretReused)
                 + (problem ? ` ${$('JournalPanel').dataset.notKept}${problem}` : ''));
    }

    async checkPost() {
        const words = await this.page.journal.wordLines();
        const answer = await this.page.ask('check', ['', '', '', '', this.check.value, words]);
        if (!answer.failed)
            this.say(answer.message);
    }

    // Copies the next part of a post too long for a chat's message, one part
    // a press; a post that fits is copied whole.
    async copyPart() {
        const text = this.post.value;
        if (!text)
            return;
        if (text !== this.partsOf) {
            const answer = await this.page.ask('parts', ['', '', '', '', text]);
            if (answer.failed)
                return;
            this.partsOf = text;
            this.parts = answer.parts;
            this.part = 0;
        }
        const index = this.part;
        const copied = await copyText(this.parts[index]);
        if (!copied) {
            this.say($('copied').dataset.failed);
            return;
        }
        this.part = (index + 1) % this.parts.length;
        const count = this.parts.length;
        const said = count === 1 ? this.status.dataset.copiedWhole
            : index + 1 < count ? this.status.dataset.copiedPart
                : this.status.dataset.copiedLastPart;
        this.say(said.replace('%1', index + 1).replace('%2', count));
    }

    async copy(text) {
        if (!text)
            return;
        const copied = await copyText(text);
        const main = $('copied');
        this.say(copied ? this.status.dataset.copied : main.dataset.failed);
    }
}
