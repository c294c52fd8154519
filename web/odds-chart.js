// Draws the odds overlay's chart of how long a duel lasts as SVG, from the
// engine's plan of it: one bar a move, split by how the duel ended, with
// the scale's lines and the moves' numbers where the plan puts them. It is
// drawn at the size it is shown, so that its text stays legible on a phone.
const kSvg = 'http://www.w3.org/2000/svg';
const kHeight = 260;
const kScaleWidth = 52;
const kTop = 10;
const kAxisHeight = 20;

function element(name, attributes, text) {
    const node = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes))
        node.setAttribute(key, String(value));
    if (text !== undefined)
        node.textContent = text;
    return node;
}

// `chart` is the engine's plan: {lastMove, topPercent, gridLines, labelledMoves, bars}.
export function drawOddsChart(svg, chart) {
    const width = Math.max(200, Math.round(svg.getBoundingClientRect().width));
    svg.setAttribute('viewBox', `0 0 ${width} ${kHeight}`);
    const left = kScaleWidth;
    const right = width - 8;
    const bottom = kHeight - kAxisHeight;
    const plotHeight = bottom - kTop;
    const axis = { class: 'axis', x1: left, y1: bottom, x2: right, y2: bottom };
    const parts = [element('line', axis)];

    if (chart.topPercent > 0) {
        const yOf = (percent) => bottom - (percent / chart.topPercent) * plotHeight;
        for (const line of chart.gridLines) {
            const y = yOf(line.percent);
            parts.push(element('line', { class: 'grid', x1: left, y1: y, x2: right, y2: y }));
            const label = { x: left - 6, y: y + 4, 'text-anchor': 'end' };
            parts.push(element('text', label, line.label));
        }
        const slot = (right - left) / chart.lastMove;
        chart.bars.forEach((shares, index) => {
            let top = bottom;
            shares.forEach((share, outcome) => {
                const height = (share * 100 / chart.topPercent) * plotHeight;
                if (height <= 0)
                    return;
                top -= height;
                parts.push(element('rect', {
                    class: `outcome-${outcome}`,
                    x: left + index * slot + 0.5,
                    y: top,
                    width: Math.max(1, slot - 1),
                    height,
                }));
            });
        });
        for (const move of chart.labelledMoves) {
            const x = left + (move - 0.5) * slot;
            parts.push(element('text', { x, y: kHeight - 5, 'text-anchor': 'middle' }, move));
        }
    }
    svg.replaceChildren(...parts);
}

// The chart's legend: each outcome's name beside its colour.
export function fillLegend(list, names) {
    list.replaceChildren(...names.map((name, outcome) => {
        const item = document.createElement('li');
        item.className = `outcome-${outcome}`;
        item.textContent = name;
        return item;
    }));
}
