// Quorvane's page: the window's controls wired to the duel engine, which plays
// duels on the page's own thread (they take microseconds) and works out odds
// in a worker, so that the page never freezes. Every rule, text and die comes
// from the engine; this file only moves texts between the page and it.
import { copyText } from './copy.js';
import { readDuelLink, duelLinkQuery } from './duel-link.js';
import { EngineHere, EngineWorker } from './engine-client.js';
import { drawOddsChart, fillLegend } from './odds-chart.js';
import { Overlays } from './overlays.js';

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
// What the odds depend on: the duel type and the field texts as they stand.
const duelSnapshot = () => JSON.stringify([checkedKind(), ...fieldTexts()]);

// ---- The link to the duel ----

// A field takes a text as the window's does when it is set: cut to the
// field's length limit.
function setFieldText(field, text) {
    field.value = field.maxLength >= 0 ? text.slice(0, field.maxLength) : text;
}

function fillFromAddress() {
    const link = readDuelLink(location.search);
    link.fields.forEach((text, index) => {
        if (text !== null)
            setFieldText(fields[index], text);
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
        history.replaceState(null, '', duelLinkQuery(fieldTexts(), checkedKind()) + location.hash);
    }, 300);
}

// ---- The engine ----

const duels = new EngineHere();
const odds = new EngineWorker();

// Says in one line that the engine could not be loaded, instead of leaving
// buttons that would do nothing.
function engineFailed() {
    $('engineFailed').hidden = false;
    for (const id of ['btn1', 'btnOdds'])
        $(id).hidden = true;
    document.body.classList.remove('busy');
}

// ---- Calculate ----

let movedOnFromOdds = false;

async function calculate(event) {
    event.preventDefault();
    movedOnFromOdds = true;
    for (const result of [log1, log2, message])
        result.textContent = '';
    const answer = await duels.ask('duel', checkedKind(), fieldTexts());
    if (answer.failed) {
        engineFailed();
        return;
    }
    log1.textContent = answer.log1;
    log2.textContent = answer.log2;
    message.textContent = answer.message;
}

// ---- Copying the logs ----

async function copy(text) {
    const copied = await copyText(text);
    $('copied').textContent = copied ? 'Скопировано' : 'Не удалось скопировать';
    setTimeout(() => {
        $('copied').textContent = '';
    }, 3000);
}

// ---- The odds ----

// Whether odds are being worked out, and "%" was clicked again meanwhile; the
// duel whose odds the overlay holds (its snapshot); the chart shown.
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

// Shows the odds of the duel the fields describe. They are worked out in
// their worker and shown when ready, if the fields still describe that duel
// and the user has not gone on to help, About or a calculation meanwhile;
// then they are kept for the next click. A click while odds are being worked
// out asks for the fields as they are once that ends.
async function showOdds() {
    movedOnFromOdds = false;
    if (oddsRunning) {
        oddsAskedAgain = true;
        return;
    }
    oddsRunning = true;
    document.body.classList.add('busy');
    try {
        for (;;) {
            oddsAskedAgain = false;
            const snapshot = duelSnapshot();
            if (oddsHeld !== snapshot) {
                const answer = await odds.ask('odds', checkedKind(), fieldTexts());
                if (answer.failed) {
                    engineFailed();
                    return;
                }
                if (duelSnapshot() !== snapshot) {
                    if (oddsAskedAgain)
                        continue; // the fields as they are now, next
                    return;       // dropped: they describe another duel
                }
                fillOddsPanel(answer);
                oddsHeld = answer.error === undefined ? snapshot : null;
            }
            if (!movedOnFromOdds)
                overlays.show(oddsPanel, $('btnOdds'));
            return;
        }
    } finally {
        oddsRunning = false;
        document.body.classList.remove('busy');
    }
}

// ---- Wiring ----

fillFromAddress();
Promise.all([duels.ready, odds.ready]).catch(engineFailed);

form.addEventListener('submit', calculate);
form.addEventListener('input', updateAddressSoon);
form.addEventListener('change', updateAddressSoon);
$('btnOdds').addEventListener('click', showOdds);
$('ForHelp').addEventListener('click', () => {
    movedOnFromOdds = true;
    overlays.show($('HelpPanel'), $('ForHelp'));
});
$('btn3').addEventListener('click', () => {
    movedOnFromOdds = true;
    overlays.show($('AboutPanel'), $('btn3'));
});
for (const id of ['ForOddsClose', 'ForHelpClose', 'ForAboutClose'])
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
// so that it does not compete with the page's own start.
if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
        navigator.serviceWorker.register('sw.js').catch(() => {});
    });
}
