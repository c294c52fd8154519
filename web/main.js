// Quorvane's page: the window's controls wired to the duel engine, which plays
// duels on the page's own thread (they take microseconds) and works out odds
// in a worker, so that the page never freezes. Every rule, text and die comes
// from the engine or the form's tables (written into the page when it is
// made); this file only moves texts between the page and the engine.
import { copyText } from './copy.js';
import { readDuelLink, duelLinkQuery } from './duel-link.js';
import { EngineHere, EngineWorker, askFirst } from './engine-client.js';
import { Journal, entryTexts } from './journal.js';
import { drawOddsChart, fillLegend } from './odds-chart.js';
import { Overlays } from './overlays.js';
import { Verifiable } from './verifiable.js';

const $ = (id) => document.getElementById(id);

const form = $('duelForm');
const fields = JSON.parse(form.dataset.fields).map($); // in the engine's order
const kinds = [$('fire1'), $('fire2'), $('fire3')];   // the engine's DuelKind order
const log1 = $('edt7');
const log2 = $('edt8');
const message = $('edt9');
const oddsPanel = $('OddsPanel');
const oddsChart = $('OddsChart');
const overlays = new Overlays($('mainView'));

const checkedKind = () => kinds.findIndex((radio) => radio.checked);
const fieldTexts = () => fields.map((field) => field.value);

// ---- The link to the duel ----

function fillFromAddress() {
    const link = readDuelLink(location.search);
    // Whole, even where longer than the field takes: the engine then gives
    // the input error, where a text cut to fit would be another number.
    link.fields.forEach((text, index) => {
        if (text !== null)
            fields[index].value = text;
    });
    if (link.kind !== null)
        kinds[link.kind].checked = true;
}

// The address always links to the duel the fields describe: brought up to
// date a moment after they change, off the path of a calculation (writing
// the address takes the browser a while).
let addressUpdate = 0;
function updateAddressSoon() {
    clearTimeout(addressUpdate);
    addressUpdate = setTimeout(() => {
        history.replaceState(null, '', duelLinkQuery(fieldTexts(), checkedKind(),
                                                     verifiable.linkTexts()) + location.hash);
    }, 300);
}

// ---- The engine ----

// Duels are played on the page, odds worked out in the worker; where one of
// the two has failed, the other does its work too.
const here = new EngineHere();
const worker = new EngineWorker();
const forDuels = [here, worker];
const forOdds = [worker, here];

// Says in one line that the engine could not be loaded or has stopped; with
// no engine left, the buttons that would do nothing go.
function engineFailed(stopped) {
    $('engineFailed').hidden = false;
    if (stopped) {
        for (const id of ['btn1', 'btnOdds'])
            $(id).hidden = true;
    }
    document.body.classList.remove('busy');
}

// ---- Announcing ----

// A live region emptied and filled with the same text within one frame says
// nothing to a screen reader; a text that comes again (the same input error
// twice, a second "copied") is written a moment after the region has been
// seen empty.
const pause = () => new Promise((resolve) => setTimeout(resolve, 150));

async function announce(element, text) {
    if (text && element.textContent === text) {
        element.textContent = '';
        await pause();
    }
    element.textContent = text;
}

// ---- Calculate ----

let movedOnFromOdds = false;
let calculations = 0;

// Brings `element` into view when it is not wholly in view (the result of a
// tap at the bottom of a phone's screen), gliding unless the user has asked
// for less motion. The focus stays where it is: a screen reader hears the
// results from their live regions.
function bringIntoView(element) {
    const box = element.getBoundingClientRect();
    const height = window.visualViewport?.height ?? window.innerHeight;
    if (box.top >= -1 && box.bottom <= height + 1) // scrolling goes by whole pixels
        return;
    const still = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    element.scrollIntoView({ block: box.height > height ? 'start' : 'nearest',
                             behavior: still ? 'auto' : 'smooth' });
}

async function calculate(event) {
    event.preventDefault();
    movedOnFromOdds = true;
    const calculation = ++calculations;
    const results = [log1, log2, message];
    const before = results.map((result) => result.textContent);
    for (const result of results)
        result.textContent = '';
    const kind = checkedKind();
    const texts = fieldTexts();
    const answer = await askFirst(forDuels, 'duel', kind, texts);
    if (calculation !== calculations)
        return; // a later click has its own answer
    if (answer.failed) {
        engineFailed(answer.stopped);
        return;
    }
    // Kept, committed to disk, before it is shown: a duel on the screen is
    // never one that a crash could take from the journal.
    if (answer.log1) {
        const problem = await journal.keep(await askHere('journalEntry', entryTexts({
            kind: 'played', log1: answer.log1, log2: answer.log2, message: answer.message }),
            kind, texts));
        if (problem)
            journalProblem(problem);
        if (calculation !== calculations)
            return;
    }
    // The results were emptied above; one that comes again (the same input
    // error, or the same draw, twice) is written once the empty region has
    // been seen, the others at once.
    const after = [answer.log1, answer.log2, answer.message];
    const again = after.map((text, index) => text !== '' && text === before[index]);
    results.forEach((result, index) => {
        if (!again[index])
            result.textContent = after[index];
    });
    bringIntoView(answer.log1 ? $('logs') : $('messageRow'));
    if (again.some((repeated) => repeated)) {
        await pause();
        if (calculation !== calculations)
            return;
        results.forEach((result, index) => {
            if (again[index])
                result.textContent = after[index];
        });
    }
}

// ---- The journal ----

// The journal, read and written on the page's own engine.
const askHere = (op, extra = [], kind = checkedKind(), texts = fieldTexts()) =>
    askFirst(forDuels, op, kind, texts, extra);
const journal = new Journal({
    ask: askHere,
    open: openJournalEntry,
});

// A duel the journal could not keep is said under the results, where the
// user is looking, not only in the journal's closed overlay.
function journalProblem(problem) {
    const status = $('copied');
    clearTimeout(copiedTimer);
    announce(status, `${$('JournalPanel').dataset.notKept}${problem}`);
}

// An entry opened from the journal: its duel back in the form, a pending
// duel or a player's word in the verifiable duel's overlay.
function openJournalEntry(entry) {
    kinds[entry.type].checked = true;
    entry.fields.forEach((text, index) => {
        fields[index].value = text;
    });
    overlays.close();
    if (entry.kind === 'played') {
        log1.textContent = entry.log1;
        log2.textContent = entry.log2;
        message.textContent = entry.message;
    }
    verifiable.duelChanged();
    updateAddressSoon();
    prepareOdds();
    if (entry.secret || entry.kind === 'word')
        verifiable.showEntry(entry);
    if (entry.kind !== 'played')
        openVerifiable();
}

// ---- Copying the logs ----

let copiedTimer = 0;

async function copy(text) {
    const status = $('copied');
    const copied = await copyText(text);
    await announce(status, copied ? status.dataset.copied : status.dataset.failed);
    clearTimeout(copiedTimer); // one status at a time, cleared by its own timer
    copiedTimer = setTimeout(() => {
        status.textContent = '';
    }, 3000);
}

// ---- The odds ----

// Whether odds are being worked out, and "%" was clicked again meanwhile; the
// duel whose odds the overlay holds; the chart shown.
let oddsRunning = false;
let oddsAskedAgain = false;
let oddsHeld = null;
let chartShown = null;

function fillOddsPanel(answer) {
    const error = answer.error !== undefined;
    $('lblOddsError').hidden = !error;
    $('lblOddsError').textContent = error ? answer.error : '';
    for (const id of ['lblOddsMethod', 'oddsValues', 'oddsChartBlock'])
        $(id).hidden = error;
    chartShown = error ? null : answer.chart;
    if (error)
        return;
    $('lblOddsMethod').textContent = answer.method;
    ['valOddsPlayer1', 'valOddsPlayer2', 'valOddsBoth', 'valOddsNobody', 'valOddsMoves']
        .forEach((id, index) => {
            $(id).textContent = answer.values[index];
        });
    fillLegend($('oddsLegend'), answer.legend);
    $('oddsLengths').textContent = answer.lengths;
}

// The duel the fields describe: {setup} (one text for one duel, however its
// numbers are written) or {error} (the input error), or {stopped}.
const describedDuel = () => askFirst(forDuels, 'setup', checkedKind(), fieldTexts());

function showOddsPanel() {
    if (!movedOnFromOdds)
        overlays.show(oddsPanel, $('btnOdds'));
}

// Whenever the fields change, the worker starts on their odds while nobody
// waits for anything, so that "%" shows them at once, or as soon as they are
// ready when it comes right after the typing. A change that follows makes it
// give up after a batch of simulated duels at most; the changes of one task
// (a link, a paste over several fields) ask once.
let preparing = null;
function prepareOdds() {
    clearTimeout(preparing);
    preparing = setTimeout(() => worker.prepare(checkedKind(), fieldTexts()), 0);
}

// "%": the odds of the duel the fields describe, by the rules the window
// follows too (tests/odds_request_cases.json). Invalid fields give the input
// error at once, and odds worked out before come at once; others are worked
// out in the worker and shown when ready, if the fields still describe that
// duel and the user has not gone on to help, About or a calculation
// meanwhile, then kept for the next click. A click while odds are being
// worked out asks for the fields as they are once those are ready.
async function showOdds() {
    movedOnFromOdds = false;
    const duel = await describedDuel();
    if (duel.stopped) {
        engineFailed(true);
        return;
    }
    if (duel.error !== undefined || duel.setup === oddsHeld) {
        oddsAskedAgain = false;
        if (duel.error !== undefined) {
            fillOddsPanel(duel);
            oddsHeld = null;
        }
        showOddsPanel();
        return;
    }
    if (oddsRunning) {
        oddsAskedAgain = true;
        return;
    }
    oddsRunning = true;
    document.body.classList.add('busy');
    try {
        let setup = duel.setup;
        for (;;) {
            let answer = await askFirst(forOdds, 'odds', checkedKind(), fieldTexts());
            if (answer.stopped) {
                engineFailed(true);
                return;
            }
            if (answer.failed)
                answer = { error: oddsPanel.dataset.failed };
            const now = await describedDuel();
            const askedAgain = oddsAskedAgain;
            oddsAskedAgain = false;
            if (now.setup !== setup) {
                if (askedAgain && now.setup !== undefined) {
                    setup = now.setup; // the fields as they are now, next
                    continue;
                }
                return;                // dropped: they describe another duel
            }
            fillOddsPanel(answer);
            oddsHeld = answer.error === undefined ? setup : null;
            showOddsPanel();
            return;
        }
    } finally {
        oddsRunning = false;
        document.body.classList.remove('busy');
    }
}

// ---- The keyboard ----

// The fields bring up the digits keyboard, the common case; the toggle gives
// them letters and signs (for "$14", "0x14", "+20") and back, and puts the
// focus back in the field last used, so that its keyboard opens again.
let lastField = fields[0];
function toggleLettersKeyboard() {
    const toggle = $('lettersKeyboard');
    const letters = toggle.getAttribute('aria-pressed') !== 'true';
    toggle.setAttribute('aria-pressed', String(letters));
    for (const field of fields)
        field.inputMode = letters ? 'text' : 'numeric';
    lastField.focus();
}

// ---- Wiring ----

function openVerifiable() {
    movedOnFromOdds = true;
    overlays.show($('VerifyPanel'), $('btnVerify'));
}

// The verifiable duel: played on the page's own engine (a few milliseconds).
const verifiable = new Verifiable({
    ask: (op, extra = []) => askFirst(forDuels, op, checkedKind(), fieldTexts(), extra)
        .then((answer) => {
            if (answer.failed)
                engineFailed(answer.stopped);
            return answer;
        }),
    showReport: (answer) => {
        log1.textContent = answer.log1;
        log2.textContent = answer.log2;
        message.textContent = answer.message;
    },
    open: openVerifiable,
    changed: updateAddressSoon,
    journal,
    link: (texts) => location.origin + location.pathname
        + duelLinkQuery(fieldTexts(), checkedKind(), texts),
});

fillFromAddress();
verifiable.fillFromAddress(location.search);
prepareOdds();
Promise.allSettled([here.ready, worker.ready]).then((loaded) => {
    if (loaded.every((result) => result.status === 'rejected'))
        engineFailed(true);
});

form.addEventListener('submit', calculate);
for (const type of ['input', 'change']) {
    form.addEventListener(type, () => {
        verifiable.duelChanged();
        updateAddressSoon();
        prepareOdds();
    });
}
$('btnOdds').addEventListener('click', showOdds);
$('lettersKeyboard').addEventListener('click', toggleLettersKeyboard);
form.addEventListener('focusin', (event) => {
    if (fields.includes(event.target))
        lastField = event.target;
});
$('ForHelp').addEventListener('click', () => {
    movedOnFromOdds = true;
    overlays.show($('HelpPanel'), $('ForHelp'));
});
$('btnVerify').addEventListener('click', openVerifiable);
$('btnJournal').addEventListener('click', () => {
    movedOnFromOdds = true;
    overlays.show($('JournalPanel'), $('btnJournal'));
    journal.refresh();
});
// The journal's newest entries read ahead once the page has loaded (the
// rest once it is idle), so that its first opening only draws them.
window.addEventListener('load', () => {
    setTimeout(() => journal.preload(), 0);
});
$('btn3').addEventListener('click', () => {
    movedOnFromOdds = true;
    overlays.show($('AboutPanel'), $('btn3'));
});
for (const id of ['ForOddsClose', 'ForVerifyClose', 'ForJournalClose', 'ForHelpClose',
                  'ForAboutClose'])
    $(id).addEventListener('click', () => overlays.close());
$('copyLog1').addEventListener('click', () => copy(log1.textContent));
$('copyLog2').addEventListener('click', () => copy(log2.textContent));
$('copyBoth').addEventListener('click', () => copy(`${log1.textContent}\n${log2.textContent}`));

// The chart is drawn at the width it is shown at, and again when that changes.
new ResizeObserver(() => {
    if (chartShown && oddsChart.getBoundingClientRect().width > 0)
        drawOddsChart(oddsChart, chartShown);
}).observe(oddsChart);

// Offline use: the service worker caches the site once the page has loaded,
// so that it does not compete with the page's own start. When a new version
// takes over while the page is open (the page itself is of the old one), a
// line says so, with a button that loads the new one.
if ('serviceWorker' in navigator) {
    const hadVersion = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (hadVersion)
            $('newVersion').hidden = false;
    });
    $('reload').addEventListener('click', () => location.reload());
    window.addEventListener('load', () => {
        navigator.serviceWorker.register('sw.js').catch(() => {});
    });
}
