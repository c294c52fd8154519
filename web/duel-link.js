// A link to a duel: the page's address can carry the eight fields and the
// duel type, so that a game master can post a link that opens the page
// filled in, for example
//
//   ?bp1=20&firearm1=4&melee1=4&armour1=3&bp2=22&firearm2=4&melee2=4&armour2=3&kind=mixed
//
// A value that is missing leaves its field as it is; one that is malformed is
// still only text, which the engine checks like anything typed; anything else
// in the address is ignored.

// The address's names of the fields, in the engine's order, and of the duel types.
export const kFieldNames = [
    'bp1', 'firearm1', 'melee1', 'armour1', 'bp2', 'firearm2', 'melee2', 'armour2',
];
export const kKindNames = ['pistols', 'coldarms', 'mixed'];

// What an address's query carries: {fields: [8 texts or null], kind: 0..2 or null}.
export function readDuelLink(search) {
    const params = new URLSearchParams(search);
    const kind = kKindNames.indexOf(params.get('kind') ?? '');
    return {
        fields: kFieldNames.map((name) => params.get(name)),
        kind: kind >= 0 ? kind : null,
    };
}

// A verifiable duel's texts in an address: the fingerprint, the players'
// words and, once the duel is played, the secret. Each is null when absent.
export const kVerifiableNames = ['fp', 'w1', 'w2', 'secret'];

export function readVerifiableLink(search) {
    const params = new URLSearchParams(search);
    return kVerifiableNames.map((name) => params.get(name));
}

// The query of the link to a duel; `verifiable` (optional) holds the
// verifiable duel's texts in kVerifiableNames order, empty ones left out.
export function duelLinkQuery(fields, kind, verifiable = []) {
    const params = new URLSearchParams();
    kFieldNames.forEach((name, index) => params.set(name, fields[index]));
    params.set('kind', kKindNames[kind]);
    verifiable.forEach((text, index) => {
        if (text)
            params.set(kVerifiableNames[index], text);
    });
    return '?' + params.toString();
}
