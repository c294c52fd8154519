#include "odds.h"

#include "diceroller.h"
#include "exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// How the odds are found
// ----------------------
// A duel is a chain of states: the pair of combat parameters (hp1, hp2). A
// move takes a standing pair, with each of the 36 equally likely dice pairs,
// to the pair after the move; a pair at which someone is down is where a duel
// ends. Weighing every dice sequence means carrying, move by move, the
// probability of every pair at which both still stand.
//
// A move changes hp1 and hp2 by amounts (shifts) that do not depend on their
// values, except through who wins a melee exchange. That is decided by the
// totals hp + die, that is by the sign of (hp1 - hp2) + (die1 - die2); once
// the difference is six or more either way, the same duelist wins whatever
// the dice. So a move depends on the state only through hp1 - hp2 clamped to
// -6..6: thirteen classes, whose states all move alike. MoveTable plays the
// 36 dice pairs once for each class and exchange.
//
// A duel that only ever exchanges fire is two independent walks, one for
// each combat parameter, each weighed on its own (independentOdds). Any
// other duel carries its standing pairs in a hash table, so that equal
// states merge (stateOdds). Once a move leaves thousands of states, those
// too unlikely to show in any figure may be dropped, within an allowance
// that the odds report (DuelOdds::pruned).
//
// Hits that heal of many different sizes make the states multiply. When the
// table grows past the work or memory cap, the weighing stops where it is:
// the duels that ended so far are known exactly, and the rest are estimated
// by simulating duels onwards from the standing states, each drawn with its
// probability, in batches until the estimate's margin is small enough. The
// margin then only covers the share of duels still standing.

namespace duel {
namespace {

constexpr int kFaces = 6;
constexpr int kDicePairs = kFaces * kFaces;
constexpr int kExchanges = 2;
// The most distinct values by which one exchange can change one combat
// parameter. The rules give three (no hit, a hit, a doubled hit).
constexpr std::size_t kMaxAxisShifts = 8;

// A move changes the combat parameters by a shift that does not depend on
// their values, except through who wins a melee exchange: that is decided by
// hp1 - hp2 as long as the difference is within the dice's reach (below six
// either way); beyond it, the same duelist wins whatever the dice. So every
// state falls into one of these classes, and all states of a class move
// alike.
constexpr int kReach = kFaces;
constexpr int kClasses = 2 * kReach + 1;

int stateClass(std::int64_t hp1, std::int64_t hp2)
{
    return static_cast<int>(std::clamp<std::int64_t>(hp1 - hp2, -kReach, kReach)) + kReach;
}

// One of a move's possible effects, and the probability of the dice that give it.
struct Shift {
    std::int64_t hp1 = 0;
    std::int64_t hp2 = 0;
    double probability = 0;
    // Where hp1 and hp2 stand among their exchange's distinct shifts (MoveTable::axisShifts).
    int axis1 = 0;
    int axis2 = 0;
};

// Every move's effects, worked out once per duel by playing all 36 dice pairs
// through playMove from a representative state of each class.
class MoveTable {
public:
    explicit MoveTable(const DuelSetup &setup)
    {
        for (int move = 1; move <= kLastMove; ++move) {
            const int exchange = exchangeForMove(setup.kind, move) == Exchange::Fire ? 0 : 1;
            m_exchangeOfMove[static_cast<std::size_t>(move)] = exchange;
            if (!m_built[exchange]) {
                build(setup, move, exchange);
                weigh(exchange);
            }
            m_built[exchange] = true;
        }
    }

    int exchangeOf(int move) const { return m_exchangeOfMove[static_cast<std::size_t>(move)]; }

    // The distinct shifts of a state of class `cls`, with their probabilities.
    const std::vector<Shift> &shifts(int exchange, int cls) const
    {
        return m_shifts[exchange][cls];
    }

    // The most distinct shifts of any class of an exchange.
    std::int64_t mostShifts(int exchange) const
    {
        std::size_t most = 0;
        for (const std::vector<Shift> &shifts : m_shifts[exchange])
            most = std::max(most, shifts.size());
        return static_cast<std::int64_t>(most);
    }

    // The shift of one dice pair (index 0..35).
    const Shift &shift(int exchange, int cls, std::uint32_t pair) const
    {
        return m_byPair[exchange][cls][pair];
    }

    // The distinct values by which an exchange can change hp1 (axis 0) or hp2 (axis 1).
    const std::vector<std::int64_t> &axisShifts(int exchange, int axis) const
    {
        return m_axisShifts[exchange][axis];
    }

    // The probability of each of axisShifts(exchange, axis), over all dice.
    const std::vector<double> &axisWeights(int exchange, int axis) const
    {
        return m_axisWeights[exchange][axis];
    }

    // True when an exchange changes hp1 and hp2 independently of each other
    // and of the state: every class moves alike, and each pair of shifts is
    // as likely as the product of their own chances.
    bool independent(int exchange) const { return m_independent[exchange]; }

private:
    static int indexIn(std::vector<std::int64_t> &values, std::int64_t value)
    {
        auto at = std::find(values.begin(), values.end(), value);
        if (at == values.end()) {
            if (values.size() == kMaxAxisShifts)
                throw std::logic_error("duelOdds: an exchange has too many distinct shifts");
            at = values.insert(values.end(), value);
        }
        return static_cast<int>(at - values.begin());
    }

    void build(const DuelSetup &setup, int move, int exchange)
    {
        // Far above zero, so that no hit can take the state anywhere near it.
        constexpr std::int64_t kBase = std::int64_t{1} << 40;
        for (int cls = 0; cls < kClasses; ++cls) {
            const CombatState from{kBase + (cls - kReach), kBase};
            std::vector<Shift> &distinct = m_shifts[exchange][cls];
            for (int die1 = 1; die1 <= kFaces; ++die1) {
                for (int die2 = 1; die2 <= kFaces; ++die2) {
                    const CombatState to = playMove(setup, from, move, die1, die2);
                    Shift shift{to.hp1 - from.hp1, to.hp2 - from.hp2, 1.0 / kDicePairs};
                    shift.axis1 = indexIn(m_axisShifts[exchange][0], shift.hp1);
                    shift.axis2 = indexIn(m_axisShifts[exchange][1], shift.hp2);
                    const auto pair = static_cast<std::size_t>((die1 - 1) * kFaces + die2 - 1);
                    m_byPair[exchange][cls][pair] = shift;
                    const auto sameShift = [&](const Shift &s) {
                        return s.hp1 == shift.hp1 && s.hp2 == shift.hp2;
                    };
                    auto same = std::find_if(distinct.begin(), distinct.end(), sameShift);
                    if (same != distinct.end())
                        same->probability += shift.probability;
                    else
                        distinct.push_back(shift);
                }
            }
        }
    }

    // Whether `exchange` is independent (see independent()), and each axis
    // shift's weight.
    void weigh(int exchange)
    {
        const std::array<Shift, kDicePairs> &pairs = m_byPair[exchange][0];
        std::array<std::array<int, kMaxAxisShifts>, kMaxAxisShifts> joint{};
        std::array<std::array<int, kMaxAxisShifts>, 2> alone{};
        for (const Shift &shift : pairs) {
            ++joint[static_cast<std::size_t>(shift.axis1)][static_cast<std::size_t>(shift.axis2)];
            ++alone[0][static_cast<std::size_t>(shift.axis1)];
            ++alone[1][static_cast<std::size_t>(shift.axis2)];
        }
        bool independent = true;
        for (int cls = 1; cls < kClasses; ++cls) {
            for (std::size_t pair = 0; pair < kDicePairs; ++pair) {
                const Shift &shift = m_byPair[exchange][cls][pair];
                independent = independent && shift.hp1 == pairs[pair].hp1
                              && shift.hp2 == pairs[pair].hp2;
            }
        }
        for (std::size_t a = 0; a < kMaxAxisShifts; ++a) {
            for (std::size_t b = 0; b < kMaxAxisShifts; ++b)
                independent = independent && joint[a][b] * kDicePairs == alone[0][a] * alone[1][b];
        }
        m_independent[exchange] = independent;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            m_axisWeights[exchange][axis].clear();
            for (std::size_t s = 0; s < m_axisShifts[exchange][axis].size(); ++s)
                m_axisWeights[exchange][axis].push_back(double(alone[axis][s]) / kDicePairs);
        }
    }

    std::array<int, kLastMove + 1> m_exchangeOfMove{};
    bool m_built[kExchanges] = {false, false};
    bool m_independent[kExchanges] = {false, false};
    std::vector<double> m_axisWeights[kExchanges][2];
    std::vector<Shift> m_shifts[kExchanges][kClasses];
    std::array<Shift, kDicePairs> m_byPair[kExchanges][kClasses];
    std::vector<std::int64_t> m_axisShifts[kExchanges][2];
};

Outcome outcomeOf(std::int64_t hp1, std::int64_t hp2)
{
    if (hp1 > 0 && hp2 > 0)
        return Outcome::Undecided;
    if (hp1 > 0)
        return Outcome::Player1Wins;
    if (hp2 > 0)
        return Outcome::Player2Wins;
    return Outcome::BothKilled;
}

// Sums the length distribution into the outcome probabilities and the
// expected number of moves.
void summarise(DuelOdds &odds)
{
    odds.outcome = {};
    odds.expectedMoves = 0;
    for (int move = 1; move <= kLastMove; ++move) {
        for (std::size_t o = 0; o < kOutcomeCount; ++o) {
            const double p = odds.lengthByOutcome[static_cast<std::size_t>(move)][o];
            odds.outcome[o] += p;
            odds.expectedMoves += move * p;
        }
    }
}

// ---- Weighing every standing state ----

// The states at which both duelists stand, each with its probability: a hash
// table with open addressing over the pair (hp1, hp2), packed into one 64-bit
// key, that keeps its states in a list in the order they were first reached.
// A move reads one table in that order and adds into another, so the lookup
// is only ever needed while adding.
class StateTable {
public:
    static constexpr std::int64_t kMostValue = 0xFFFF'FFFF;

    static std::uint64_t keyOf(std::int64_t hp1, std::int64_t hp2)
    {
        return static_cast<std::uint64_t>(hp1) << 32 | static_cast<std::uint64_t>(hp2);
    }
    static std::int64_t hp1Of(std::uint64_t key) { return static_cast<std::int64_t>(key >> 32); }
    static std::int64_t hp2Of(std::uint64_t key)
    {
        return static_cast<std::int64_t>(key & 0xFFFF'FFFFu);
    }

    // Empties the table, ready for about `expected` states.
    void reset(std::size_t expected)
    {
        m_keys.clear();
        m_probabilities.clear();
        m_keys.reserve(expected);
        m_probabilities.reserve(expected);
        std::size_t slots = 64;
        while (slots < 2 * expected)
            slots *= 2;
        if (slots > m_slots.size()) {
            m_slots.resize(slots);
            updateHashShift();
        }
        std::fill(m_slots.begin(), m_slots.end(), 0u);
    }

    std::size_t size() const { return m_keys.size(); }
    std::uint64_t key(std::size_t i) const { return m_keys[i]; }
    double probability(std::size_t i) const { return m_probabilities[i]; }
    const std::vector<double> &probabilities() const { return m_probabilities; }

    // Adds `p` to the state `key` (both combat parameters in 1..kMostValue).
    void add(std::uint64_t key, double p)
    {
        if (2 * (m_keys.size() + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = slotOf(key);; at = (at + 1) & mask) {
            const std::uint32_t entry = m_slots[at];
            if (entry == 0) {
                m_keys.push_back(key);
                m_probabilities.push_back(p);
                m_slots[at] = static_cast<std::uint32_t>(m_keys.size());
                return;
            }
            if (m_keys[entry - 1] == key) {
                m_probabilities[entry - 1] += p;
                return;
            }
        }
    }

    // Drops every state less likely than `below` and returns their total
    // probability. The table is then for reading only, until reset().
    double dropBelow(double below)
    {
        double dropped = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_probabilities[i] < below) {
                dropped += m_probabilities[i];
                continue;
            }
            m_keys[kept] = m_keys[i];
            m_probabilities[kept] = m_probabilities[i];
            ++kept;
        }
        m_keys.resize(kept);
        m_probabilities.resize(kept);
        return dropped;
    }

    double total() const
    {
        double sum = 0;
        for (const double p : m_probabilities)
            sum += p;
        return sum;
    }

private:
    std::size_t slotOf(std::uint64_t key) const
    {
        // Fibonacci hashing: the top bits of the key times 2^64 / phi.
        return static_cast<std::size_t>((key * 0x9E37'79B9'7F4A'7C15u) >> m_hashShift)
               & (m_slots.size() - 1);
    }

    void grow()
    {
        m_slots.assign(std::max<std::size_t>(64, 2 * m_slots.size()), 0u);
        updateHashShift();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            std::size_t at = slotOf(m_keys[i]);
            while (m_slots[at] != 0)
                at = (at + 1) & mask;
            m_slots[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    void updateHashShift()
    {
        int bits = 0;
        while ((std::size_t{1} << bits) < m_slots.size())
            ++bits;
        m_hashShift = 64 - bits;
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<double> m_probabilities;
    std::vector<std::uint32_t> m_slots; // 0 for a free slot, else index + 1
    int m_hashShift = 63;
};

// How far the weighing got: the duels that ended within the first `moves`
// moves, in odds.lengthByOutcome (complete when moves is kLastMove), and the
// states still standing after them.
struct Weighed {
    DuelOdds odds;
    StateTable standing;
    int moves = 0;

    bool complete() const { return moves == kLastMove; }
};

// Nothing weighed yet: the duel's first state, certain.
Weighed notWeighed(const DuelSetup &setup)
{
    Weighed start;
    start.standing.reset(1);
    start.standing.add(StateTable::keyOf(setup.player1.bp, setup.player2.bp), 1.0);
    return start;
}

// The largest value a combat parameter of `setup` can reach while both stand:
// its start plus the largest rise of every move.
std::int64_t highestValue(std::int64_t start, const MoveTable &table, int axis)
{
    std::int64_t highest = start;
    for (int move = 1; move <= kLastMove; ++move) {
        const std::vector<std::int64_t> &shifts = table.axisShifts(table.exchangeOf(move), axis);
        highest += std::max<std::int64_t>(0, *std::max_element(shifts.begin(), shifts.end()));
    }
    return highest;
}

// Weighs every standing state, move by move, merging equal states, until the
// last move or until the next move would pass `limits`. States far below what
// any figure shows may be dropped, within limits.prunedWeight in all (see
// DuelOdds::pruned).
Weighed stateOdds(const DuelSetup &setup, const MoveTable &table, const OddsLimits &limits)
{
    Weighed weighed = notWeighed(setup);
    // The table packs each combat parameter into 32 bits.
    if (highestValue(setup.player1.bp, table, 0) > StateTable::kMostValue
        || highestValue(setup.player2.bp, table, 1) > StateTable::kMostValue)
        return weighed;

    StateTable &current = weighed.standing;
    StateTable next;
    DuelOdds &odds = weighed.odds;
    std::int64_t work = 0;
    for (int move = 1; move <= kLastMove; ++move) {
        const int exchange = table.exchangeOf(move);
        const std::int64_t moveWork =
            static_cast<std::int64_t>(current.size()) * table.mostShifts(exchange);
        if (work + moveWork > limits.maxWork || moveWork > limits.maxStatesPerMove)
            return weighed;
        work += moveWork;
        next.reset(current.size() + current.size() / 4);
        std::array<double, kOutcomeCount> &ended =
            odds.lengthByOutcome[static_cast<std::size_t>(move)];
        for (std::size_t i = 0; i < current.size(); ++i) {
            const std::uint64_t key = current.key(i);
            const double p = current.probability(i);
            const std::int64_t hp1 = StateTable::hp1Of(key);
            const std::int64_t hp2 = StateTable::hp2Of(key);
            for (const Shift &shift : table.shifts(exchange, stateClass(hp1, hp2))) {
                const std::int64_t to1 = hp1 + shift.hp1;
                const std::int64_t to2 = hp2 + shift.hp2;
                if (to1 > 0 && to2 > 0)
                    next.add(StateTable::keyOf(to1, to2), p * shift.probability);
                else
                    ended[static_cast<std::size_t>(outcomeOf(to1, to2))] += p * shift.probability;
            }
        }
        // Past a few thousand states, those too unlikely to matter go: each
        // move may drop its share of the whole allowance, spread over its
        // states, so that no move drops more than its share.
        if (next.size() > limits.pruneFromStates) {
            const double share = limits.prunedWeight / kLastMove;
            odds.pruned += next.dropBelow(share / static_cast<double>(next.size()));
        }
        std::swap(current, next);
        weighed.moves = move;
        if (current.size() == 0)
            break;
    }
    // Whoever is still standing after the last move: nobody won.
    odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
        current.total();
    current.reset(0);
    weighed.moves = kLastMove;
    summarise(odds);
    return weighed;
}

// ---- Duels of two independent walks ----

// Every value of `values` (ascending) under every one of `shifts` that stays
// above 0, ascending and without repeats, into `out`. Each shifted list is
// ascending already, so they are merged rather than sorted.
void mergeShifted(const std::vector<std::int64_t> &values, const std::vector<std::int64_t> &shifts,
                  std::vector<std::int64_t> &out)
{
    out.clear();
    const std::size_t count = shifts.size();
    std::array<std::size_t, kMaxAxisShifts> at{};
    for (std::size_t s = 0; s < count; ++s) {
        // The first value that this shift leaves above 0.
        const auto first = std::upper_bound(values.begin(), values.end(), -shifts[s]);
        at[s] = static_cast<std::size_t>(first - values.begin());
    }
    for (;;) {
        bool any = false;
        std::int64_t smallest = 0;
        for (std::size_t s = 0; s < count; ++s) {
            if (at[s] == values.size())
                continue;
            const std::int64_t value = values[at[s]] + shifts[s];
            if (!any || value < smallest)
                smallest = value;
            any = true;
        }
        if (!any)
            return;
        out.push_back(smallest);
        for (std::size_t s = 0; s < count; ++s) {
            if (at[s] < values.size() && values[at[s]] + shifts[s] == smallest)
                ++at[s];
        }
    }
}

// One combat parameter's distribution while its duelist stands: the values
// (ascending, above 0) and the probability of each.
struct Walk {
    std::vector<std::int64_t> values;
    std::vector<double> probabilities;
};

// Moves `walk` on by one move whose shifts are `shifts`, with probabilities
// `weights`, and returns the probability that the move fells the duelist.
double stepWalk(Walk &walk, const std::vector<std::int64_t> &shifts,
                const std::vector<double> &weights, Walk &next)
{
    mergeShifted(walk.values, shifts, next.values);
    next.probabilities.assign(next.values.size(), 0.0);
    double felled = 0;
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        // Both lists are ascending, so one walk along each finds every value.
        std::size_t at = 0;
        for (std::size_t i = 0; i < walk.values.size(); ++i) {
            const double p = walk.probabilities[i] * weights[s];
            const std::int64_t target = walk.values[i] + shifts[s];
            if (target <= 0) {
                felled += p;
                continue;
            }
            while (next.values[at] < target)
                ++at;
            next.probabilities[at] += p;
        }
    }
    std::swap(walk, next);
    return felled;
}

// In a duel that only ever exchanges fire, each shot depends on the
// shooter's die alone, so the two combat parameters wander independently of
// each other and of where they stand: the duel is two walks, each weighed on
// its own, and a duel's chance of lasting is the product of both duelists'
// chances of standing. Each walk holds at most (m + 1)(m + 2) / 2 values
// after m moves (a count of hits and one of doubled hits), so this is cheap
// for any values at all. Nothing when the work passes `limits`.
std::optional<DuelOdds> independentOdds(const DuelSetup &setup, const MoveTable &table,
                                        const OddsLimits &limits)
{
    std::array<Walk, 2> walks;
    std::array<Walk, 2> spare;
    walks[0] = {{setup.player1.bp}, {1.0}};
    walks[1] = {{setup.player2.bp}, {1.0}};
    std::array<double, 2> standing{1.0, 1.0};
    std::int64_t work = 0;
    DuelOdds odds;
    for (int move = 1; move <= kLastMove; ++move) {
        const int exchange = table.exchangeOf(move);
        std::array<double, 2> felled{};
        for (std::size_t w = 0; w < 2; ++w) {
            const auto axis = static_cast<int>(w);
            work += static_cast<std::int64_t>(walks[w].values.size()
                                              * table.axisShifts(exchange, axis).size());
            if (work > limits.maxWork)
                return std::nullopt;
            felled[w] = stepWalk(walks[w], table.axisShifts(exchange, axis),
                                 table.axisWeights(exchange, axis), spare[w]);
        }
        // Both stood before the move; after it, each stands or has fallen.
        std::array<double, 2> still{};
        for (std::size_t w = 0; w < 2; ++w) {
            for (const double p : walks[w].probabilities)
                still[w] += p;
        }
        std::array<double, kOutcomeCount> &ended =
            odds.lengthByOutcome[static_cast<std::size_t>(move)];
        ended[static_cast<std::size_t>(Outcome::Player1Wins)] = still[0] * felled[1];
        ended[static_cast<std::size_t>(Outcome::Player2Wins)] = felled[0] * still[1];
        ended[static_cast<std::size_t>(Outcome::BothKilled)] = felled[0] * felled[1];
        standing = still;
    }
    odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
        standing[0] * standing[1];
    summarise(odds);
    return odds;
}

// Weighs as much of the duel as `limits` allow: all of it, or its first moves.
Weighed weighDuel(const DuelSetup &setup, const MoveTable &table, const OddsLimits &limits)
{
    bool independent = true;
    for (int move = 1; move <= kLastMove; ++move)
        independent = independent && table.independent(table.exchangeOf(move));
    if (!independent)
        return stateOdds(setup, table, limits);
    if (std::optional<DuelOdds> odds = independentOdds(setup, table, limits)) {
        Weighed weighed;
        weighed.odds = *odds;
        weighed.moves = kLastMove;
        return weighed;
    }
    return notWeighed(setup);
}

// ---- Sampling ----

// Draws a state among the standing ones, each with its probability (Vose's
// alias method: one column picked evenly, then the column's own state or its
// alias).
class StatePicker {
public:
    explicit StatePicker(const std::vector<double> &probabilities)
        : m_keep(probabilities.size(), 1.0)
        , m_alias(probabilities.size(), 0)
    {
        const std::size_t count = probabilities.size();
        double total = 0;
        for (const double p : probabilities)
            total += p;
        std::vector<double> scaled(count);
        std::vector<std::uint32_t> small;
        std::vector<std::uint32_t> large;
        for (std::size_t i = 0; i < count; ++i) {
            scaled[i] = probabilities[i] / total * static_cast<double>(count);
            (scaled[i] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(i));
        }
        while (!small.empty() && !large.empty()) {
            const std::uint32_t less = small.back();
            small.pop_back();
            const std::uint32_t more = large.back();
            m_keep[less] = scaled[less];
            m_alias[less] = more;
            scaled[more] -= 1.0 - scaled[less];
            if (scaled[more] < 1.0) {
                large.pop_back();
                small.push_back(more);
            }
        }
        // What is left is 1 but for rounding: those columns keep their own.
    }

    // The state drawn by two uniform numbers in [0, 1).
    std::size_t pick(double column, double within) const
    {
        const std::size_t at = std::min(static_cast<std::size_t>(column * double(m_keep.size())),
                                        m_keep.size() - 1);
        return within < m_keep[at] ? at : m_alias[at];
    }

private:
    std::vector<double> m_keep;
    std::vector<std::uint32_t> m_alias;
};

// SplitMix64's finaliser: mixes a 64-bit number thoroughly.
std::uint64_t mix(std::uint64_t z)
{
    z += 0x9E37'79B9'7F4A'7C15u;
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9u;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBu;
    return z ^ (z >> 31);
}

// A uniform number in [0, 1) from the top 53 bits of `z`.
double unitOf(std::uint64_t z)
{
    return static_cast<double>(z >> 11) * 0x1p-53;
}

// Simulates duels onwards from where the weighing stopped, and counts how and
// when they end. Duels are played in blocks, all of a block's standing duels
// one move at a time, so that the processor works on many duels at once; each
// duel has its own generator, seeded from the sampler's seed and the duel's
// number, so the same calls give the same counts. A move of a duel is a table
// look-up: its class and dice pair pick the shift of both combat parameters.
class Sampler {
public:
    Sampler(const DuelSetup &setup, const MoveTable &table, const Weighed &from,
            std::uint32_t seed)
        : m_setup(setup)
        , m_from(from)
        , m_picker(from.standing.probabilities())
        , m_seed(seed)
    {
        for (int exchange = 0; exchange < kExchanges; ++exchange) {
            for (int cls = 0; cls < kClasses; ++cls) {
                for (std::uint32_t pair = 0; pair < kDicePairs; ++pair) {
                    const Shift &shift = table.shift(exchange, cls, pair);
                    m_steps[static_cast<std::size_t>(exchange)]
                           [static_cast<std::size_t>(cls * kDicePairs) + pair] = {shift.hp1,
                                                                                  shift.hp2};
                }
            }
        }
        for (int move = 1; move <= from.moves; ++move) {
            for (std::size_t o = 0; o < kOutcomeCount; ++o)
                m_ended[o] += from.odds.lengthByOutcome[static_cast<std::size_t>(move)][o];
        }
        m_standing = from.standing.total();
    }

    std::int64_t duels() const { return m_booked; }

    // Plays exactly `more` duels more.
    void play(std::int64_t more)
    {
        while (more > 0) {
            const std::int64_t block = std::min<std::int64_t>(more, kBlock);
            playBlock(static_cast<std::size_t>(block));
            more -= block;
        }
    }

    // The estimate from the duels played so far (at least one): what was
    // weighed exactly, and the share still standing then split as the
    // simulated duels went.
    DuelOdds odds() const
    {
        DuelOdds odds;
        odds.method = OddsMethod::Sampled;
        odds.sampledDuels = static_cast<int>(m_booked);
        odds.exactMoves = m_from.moves;
        odds.pruned = m_from.odds.pruned;
        const auto duels = static_cast<double>(m_booked);
        const double share = m_standing;
        std::array<std::int64_t, kOutcomeCount> byOutcome{};
        std::int64_t moves = 0;
        for (std::size_t move = 1; move <= kLastMove; ++move) {
            for (std::size_t o = 0; o < kOutcomeCount; ++o) {
                if (move <= static_cast<std::size_t>(m_from.moves)) {
                    const double p = m_from.odds.lengthByOutcome[move][o];
                    odds.lengthByOutcome[move][o] = p;
                    odds.expectedMoves += static_cast<double>(move) * p;
                    continue;
                }
                const std::int64_t count = m_counts[move][o];
                odds.lengthByOutcome[move][o] = share * (static_cast<double>(count) / duels);
                byOutcome[o] += count;
                moves += static_cast<std::int64_t>(move) * count;
            }
        }
        // Each share straight from its count, so that shares add up as the
        // counts do and an outcome of every duel reads exactly 1.
        for (std::size_t o = 0; o < kOutcomeCount; ++o) {
            const double p = static_cast<double>(byOutcome[o]) / duels;
            odds.outcome[o] = m_ended[o] + share * p;
            if (byOutcome[o] == 0 && m_ended[o] == 0) {
                odds.unseenBound95 = share * 3 / duels; // the rule of three
            } else if (byOutcome[o] == 0) {
                // Weighed already, but never came up again: it may be that
                // much more likely.
                odds.margin95 = std::max(odds.margin95, share * 3 / duels);
            } else if (byOutcome[o] < m_booked) {
                odds.margin95 = std::max(odds.margin95,
                                         share * 1.96 * std::sqrt(p * (1 - p) / duels));
            }
        }
        odds.expectedMoves += share * (static_cast<double>(moves) / duels);
        return odds;
    }

private:
    static constexpr std::size_t kBlock = 256;
    struct Step {
        std::int64_t hp1 = 0;
        std::int64_t hp2 = 0;
    };

    // Plays `count` (at most kBlock) duels side by side to their ends.
    void playBlock(std::size_t count)
    {
        std::array<std::int64_t, kBlock> hp1;
        std::array<std::int64_t, kBlock> hp2;
        std::array<std::uint32_t, kBlock> seeds;
        const bool one = m_from.standing.size() == 1;
        for (std::size_t k = 0; k < count; ++k) {
            // The duel's number and the sampler's seed, mixed, so that no two
            // duels share a stream.
            const std::uint64_t z =
                mix(std::uint64_t{m_seed} << 32
                    ^ static_cast<std::uint64_t>(m_booked + static_cast<std::int64_t>(k)));
            seeds[k] = static_cast<std::uint32_t>(z);
            std::size_t state = 0;
            if (!one) {
                const std::uint64_t column = mix(z);
                state = m_picker.pick(unitOf(column), unitOf(mix(column)));
            }
            hp1[k] = StateTable::hp1Of(m_from.standing.key(state));
            hp2[k] = StateTable::hp2Of(m_from.standing.key(state));
        }
        // The standing duels are 0..standing-1; a duel that ends changes
        // place with the last standing one.
        std::size_t standing = count;
        for (int move = m_from.moves + 1; move <= kLastMove && standing > 0; ++move) {
            const Step *steps =
                m_steps[exchangeForMove(m_setup.kind, move) == Exchange::Fire ? 0 : 1].data();
            std::array<std::int64_t, kOutcomeCount> &ended =
                m_counts[static_cast<std::size_t>(move)];
            for (std::size_t k = 0; k < standing;) {
                seeds[k] = DiceRoller::step(seeds[k]);
                const std::uint32_t pair = DiceRoller::below(seeds[k], kDicePairs);
                const auto cls = static_cast<std::size_t>(stateClass(hp1[k], hp2[k]));
                const Step &shift = steps[cls * kDicePairs + pair];
                hp1[k] += shift.hp1;
                hp2[k] += shift.hp2;
                if (hp1[k] > 0 && hp2[k] > 0) {
                    ++k;
                    continue;
                }
                ++ended[static_cast<std::size_t>(outcomeOf(hp1[k], hp2[k]))];
                --standing;
                hp1[k] = hp1[standing];
                hp2[k] = hp2[standing];
                seeds[k] = seeds[standing];
            }
        }
        m_counts[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
            static_cast<std::int64_t>(standing);
        m_booked += static_cast<std::int64_t>(count);
    }

    const DuelSetup &m_setup;
    const Weighed &m_from;
    StatePicker m_picker;
    std::uint32_t m_seed;
    std::array<double, kOutcomeCount> m_ended{}; // weighed exactly
    double m_standing = 0;                       // the share still standing then
    std::array<std::array<Step, kClasses * kDicePairs>, kExchanges> m_steps{};
    std::int64_t m_booked = 0;
    std::array<std::array<std::int64_t, kOutcomeCount>, kLastMove + 1> m_counts{};
};

} // namespace

DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed)
{
    if (duels < 1)
        throw std::invalid_argument("sampleDuelOdds: at least one duel must be played");
    const MoveTable table(setup);
    const Weighed start = notWeighed(setup);
    Sampler sampler(setup, table, start, seed);
    sampler.play(duels);
    return sampler.odds();
}

DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits)
{
    const MoveTable table(setup);
    const Weighed weighed = weighDuel(setup, table, limits);
    if (weighed.complete())
        return weighed.odds;

    // Batches until every outcome is known well enough, or the cap is reached.
    Sampler sampler(setup, table, weighed, limits.sampleSeed);
    const std::int64_t batch = std::max(1, limits.sampleBatch);
    const std::int64_t most = std::max(1, limits.sampleDuels);
    for (;;) {
        sampler.play(std::min(batch, most - sampler.duels()));
        if (sampler.duels() >= most)
            break;
        const DuelOdds estimate = sampler.odds();
        if (std::max(estimate.margin95, estimate.unseenBound95) <= limits.sampleMargin95)
            break;
    }
    return sampler.odds();
}

int likeliestLength(const DuelOdds &odds)
{
    int likeliest = 1;
    for (int move = 2; move <= kLastMove; ++move) {
        if (odds.lastingExactly(move) > odds.lastingExactly(likeliest))
            likeliest = move;
    }
    return likeliest;
}

int lengthReachedBy(const DuelOdds &odds, double share)
{
    // A little slack, so that shares summed in floating point still reach it.
    constexpr double kSlack = 1e-12;
    double ended = 0;
    for (int move = 1; move < kLastMove; ++move) {
        ended += odds.lastingExactly(move);
        if (ended + kSlack >= share)
            return move;
    }
    return kLastMove;
}

} // namespace duel
