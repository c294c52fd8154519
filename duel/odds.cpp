#include "odds.h"

#include "diceroller.h"
#include "exchange.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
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
// A duel in which no hit can lower anyone goes the distance, and a duel that
// only ever exchanges fire is two independent walks, one for each combat
// parameter, each weighed on its own (independentOdds). Any other duel
// carries its standing pairs sorted, in rows of equal hp1 (stateOdds). A
// move sends each row, for each way it can change hp1, to one row of the
// next move; within a row, the states below hp1 - 5 and those above hp1 + 5
// each move alike, so each of their shifts gives an ascending run, and the
// runs that meet in a row are summed over a dense span of hp2, or merged
// where the span is too sparse. The duel is weighed with the players' places
// swapped when that keeps the rows denser. Once a move leaves thousands of
// states, the least likely may be dropped, within an allowance that the odds
// report (DuelOdds::pruned).
//
// Hits that heal of many different sizes make the states multiply. When the
// states standing would, were they to stay as many, pass the work cap before
// the last move, or one move would pass the memory cap, the weighing stops
// where it is: the duels that ended so far are known exactly, and the rest
// are estimated by simulating duels onwards from the standing states, each
// drawn with its probability, in batches until the estimate's margin is
// small enough. The margin then only covers the share of duels still
// standing.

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
                for (int cls = 0; cls < kClasses; ++cls) {
                    for (const Shift &shift : m_shifts[exchange][cls])
                        m_byFirst[exchange][cls][shift.axis1].push_back(shift);
                }
            }
            m_built[exchange] = true;
        }
    }

    int exchangeOf(int move) const { return m_exchangeOfMove[static_cast<std::size_t>(move)]; }

    // The most distinct shifts of any class of an exchange.
    std::int64_t mostShifts(int exchange) const
    {
        std::size_t most = 0;
        for (const std::vector<Shift> &shifts : m_shifts[exchange])
            most = std::max(most, shifts.size());
        return static_cast<std::int64_t>(most);
    }

    // The distinct shifts of a state of class `cls` that change hp1 by
    // axisShifts(exchange, 0)[first].
    const std::vector<Shift> &shiftsWithFirst(int exchange, int cls, int first) const
    {
        return m_byFirst[exchange][cls][first];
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

    // True when no move of the duel can lower either combat parameter.
    bool nobodyCanFall() const
    {
        for (int exchange = 0; exchange < kExchanges; ++exchange) {
            for (const std::vector<Shift> &shifts : m_shifts[exchange]) {
                for (const Shift &shift : shifts) {
                    if (shift.hp1 < 0 || shift.hp2 < 0)
                        return false;
                }
            }
        }
        return true;
    }

    // True when an exchange changes hp1 and hp2 independently of each other
    // and of the state: every class moves alike, and each pair of shifts is
    // as likely as the product of their own chances.
    bool independent(int exchange) const { return m_independent[exchange]; }

    // True when every move's exchange is independent: the duel is two walks.
    bool walksApart() const
    {
        for (int move = 1; move <= kLastMove; ++move) {
            if (!independent(exchangeOf(move)))
                return false;
        }
        return true;
    }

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
            // Whole 36ths, free of the rounding that adding them up brings.
            for (Shift &shift : distinct)
                shift.probability = std::round(shift.probability * kDicePairs) / kDicePairs;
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
    std::vector<Shift> m_byFirst[kExchanges][kClasses][kMaxAxisShifts];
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

// When the states dropped, or the share of duels weighed and then simulated
// onwards, leave the only outcome that ever came up a hair short of 1: it is
// certain, as far as anything shown can tell (the shortfall is within what
// the method states), and reads so.
void settleSureOutcome(DuelOdds &odds)
{
    const auto nonZero = std::count_if(odds.outcome.begin(), odds.outcome.end(),
                                       [](double p) { return p > 0; });
    if (nonZero != 1)
        return;
    const auto sure = static_cast<std::size_t>(
        std::find_if(odds.outcome.begin(), odds.outcome.end(), [](double p) { return p > 0; })
        - odds.outcome.begin());
    // The lengths keep their shape.
    const double scale = 1.0 / odds.outcome[sure];
    for (std::array<double, kOutcomeCount> &ended : odds.lengthByOutcome)
        ended[sure] *= scale;
    odds.expectedMoves *= scale;
    odds.outcome[sure] = 1.0;
}

// ---- Weighing every standing state ----

// The states at which both duelists stand, each with its probability, sorted
// by hp1 and then hp2, in rows of equal hp1.
struct StateRows {
    std::vector<std::int64_t> rowHp1;     // ascending
    std::vector<std::uint32_t> rowStart;  // row r: states rowStart[r] .. rowStart[r + 1] - 1
    std::vector<std::int64_t> hp2;        // ascending within a row
    std::vector<double> probability;

    std::size_t size() const { return hp2.size(); }
    std::size_t rows() const { return rowHp1.size(); }

    void clear()
    {
        rowHp1.clear();
        rowStart.assign(1, 0);
        hp2.clear();
        probability.clear();
    }

    // Ends a row of hp1 = `value` after the states added since the last one;
    // no row when there were none.
    void endRow(std::int64_t value)
    {
        if (hp2.size() > rowStart.back()) {
            rowHp1.push_back(value);
            rowStart.push_back(static_cast<std::uint32_t>(hp2.size()));
        }
    }

    // Drops the least likely states, as many as fit in `allowance` of
    // probability in all, and returns the probability dropped. States are
    // taken a binary order of magnitude at a time, smallest first.
    double dropLeastLikely(double allowance)
    {
        constexpr std::size_t kMagnitudes = 2048; // a double's exponents
        const auto magnitude = [](double p) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &p, sizeof bits);
            return static_cast<std::size_t>(bits >> 52) & 0x7FF;
        };
        std::array<double, kMagnitudes> byMagnitude{};
        for (const double p : probability)
            byMagnitude[magnitude(p)] += p;
        std::size_t below = 0;
        double dropped = 0;
        while (below < kMagnitudes && dropped + byMagnitude[below] <= allowance)
            dropped += byMagnitude[below++];
        if (dropped == 0)
            return 0;

        std::size_t kept = 0;
        std::size_t keptRows = 0;
        std::size_t begin = 0; // row r's first state, before any was moved
        for (std::size_t r = 0; r < rows(); ++r) {
            const std::size_t from = kept;
            const std::size_t end = rowStart[r + 1];
            for (std::size_t i = begin; i < end; ++i) {
                if (magnitude(probability[i]) < below)
                    continue;
                hp2[kept] = hp2[i];
                probability[kept] = probability[i];
                ++kept;
            }
            begin = end;
            if (kept > from) {
                rowHp1[keptRows] = rowHp1[r];
                rowStart[keptRows + 1] = static_cast<std::uint32_t>(kept);
                ++keptRows;
            }
        }
        rowHp1.resize(keptRows);
        rowStart.resize(keptRows + 1);
        hp2.resize(kept);
        probability.resize(kept);
        return dropped;
    }

    double total() const
    {
        double sum = 0;
        for (const double p : probability)
            sum += p;
        return sum;
    }
};

// How far the weighing got: the duels that ended within the first `moves`
// moves, in odds.lengthByOutcome (complete when moves is kLastMove), and the
// states still standing after them.
struct Weighed {
    DuelOdds odds;
    StateRows standing;
    int moves = 0;

    bool complete() const { return moves == kLastMove; }
};

// Nothing weighed yet: the duel's first state, certain.
Weighed notWeighed(const DuelSetup &setup)
{
    Weighed start;
    start.standing.clear();
    start.standing.hp2.push_back(setup.player2.bp);
    start.standing.probability.push_back(1.0);
    start.standing.endRow(setup.player1.bp);
    return start;
}

// Plays one move from every state of `from` into `to` (emptied first), and
// books the duels it ends into `ended`. A state goes to the row of its hp1
// after the move; so each row of `to` gathers, for every way the move can
// change hp1, the states of one row of `from`.
//
// Within a row of `from`, the states below hp1 - 5 are of one class (player
// 1 wins every melee exchange), those above hp1 + 5 of another, and at most
// eleven lie between. A class's states all move alike, and as hp2 ascends,
// so does hp2 after any one shift: each class and shift gives an ascending
// run, whose first states may be felled. The runs are summed into the row of
// `to` over a dense span of hp2 when the span is small enough, else merged.
class MovePlayer {
public:
    void play(const StateRows &from, const MoveTable &table, int exchange, StateRows &to,
              std::array<double, kOutcomeCount> &ended)
    {
        to.clear();
        m_table = &table;
        m_exchange = exchange;
        m_ended = &ended;
        const std::vector<std::int64_t> &firsts = table.axisShifts(exchange, 0);
        const std::size_t ways = firsts.size();
        // The span of hp2 shifts, and the most shifts, for each change of hp1.
        std::array<std::int64_t, kMaxAxisShifts> lowest{};
        std::array<std::int64_t, kMaxAxisShifts> highest{};
        std::array<std::size_t, kMaxAxisShifts> most{};
        for (std::size_t w = 0; w < ways; ++w) {
            lowest[w] = std::numeric_limits<std::int64_t>::max();
            highest[w] = std::numeric_limits<std::int64_t>::min();
            for (int cls = 0; cls < kClasses; ++cls) {
                const std::vector<Shift> &shifts = shiftsOf(cls, w);
                most[w] = std::max(most[w], shifts.size());
                for (const Shift &shift : shifts) {
                    lowest[w] = std::min(lowest[w], shift.hp2);
                    highest[w] = std::max(highest[w], shift.hp2);
                }
            }
        }

        // Where each row's states between the outer classes begin and end:
        // below hp1 - kReach + 1, player 1 wins every melee exchange; from
        // hp1 + kReach on, player 2 does.
        m_middle.resize(2 * from.rows());
        for (std::size_t r = 0; r < from.rows(); ++r) {
            const auto begin = from.hp2.begin() + from.rowStart[r];
            const auto end = from.hp2.begin() + from.rowStart[r + 1];
            const auto lowEnd = std::lower_bound(begin, end, from.rowHp1[r] - kReach + 1);
            const auto highBegin = std::lower_bound(lowEnd, end, from.rowHp1[r] + kReach);
            m_middle[2 * r] = static_cast<std::uint32_t>(lowEnd - from.hp2.begin());
            m_middle[2 * r + 1] = static_cast<std::uint32_t>(highBegin - from.hp2.begin());
        }

        // One cursor into the rows of `from` for each change of hp1; the
        // rows they reach are ascending, so the rows of `to` come in order.
        std::array<std::size_t, kMaxAxisShifts> next{};
        const std::size_t rows = from.rows();
        for (;;) {
            bool any = false;
            std::int64_t target = 0;
            for (std::size_t w = 0; w < ways; ++w) {
                if (next[w] == rows || most[w] == 0)
                    continue;
                const std::int64_t reached = from.rowHp1[next[w]] + firsts[w];
                if (!any || reached < target)
                    target = reached;
                any = true;
            }
            if (!any)
                return;

            // The rows of `from` that reach `target`, and the span of hp2 they bring.
            m_sources.clear();
            std::int64_t low = std::numeric_limits<std::int64_t>::max();
            std::int64_t high = std::numeric_limits<std::int64_t>::min();
            std::size_t count = 0;
            for (std::size_t w = 0; w < ways; ++w) {
                if (next[w] == rows || most[w] == 0
                    || from.rowHp1[next[w]] + firsts[w] != target)
                    continue;
                const std::size_t r = next[w]++;
                m_sources.push_back({r, w});
                low = std::min(low, from.hp2[from.rowStart[r]] + lowest[w]);
                high = std::max(high, from.hp2[from.rowStart[r + 1] - 1] + highest[w]);
                count += (from.rowStart[r + 1] - from.rowStart[r]) * most[w];
            }

            if (target <= 0) {
                // Player 1 is down in every one of these.
                for (const Source &source : m_sources)
                    fell(from, source);
                continue;
            }
            low = std::max<std::int64_t>(low, 1);
            const std::int64_t span = high - low + 1;
            if (span > 0 && span <= static_cast<std::int64_t>(32 * count + 1024))
                gatherDense(from, low, span, to);
            else
                gatherSparse(from, to);
            to.endRow(target);
        }
    }

private:
    struct Source {
        std::size_t row;
        std::size_t way; // the index of its change of hp1
    };

    const std::vector<Shift> &shiftsOf(int cls, std::size_t way) const
    {
        return m_table->shiftsWithFirst(m_exchange, cls, static_cast<int>(way));
    }

    // Calls run(first, last, shift) for each of the two outer classes of a
    // source and each of their shifts: states first..last-1 of `from` all
    // move by `shift`, and each is left standing (hp2 after the shift above
    // 0); and single(hp2, p) for each move of a state between them that
    // leaves player 2 standing. The moves that fell player 2 are booked as
    // won by player 1.
    template<typename Run, typename Single>
    void forEachRun(const StateRows &from, const Source &source, Run run, Single single)
    {
        const std::int64_t hp1 = from.rowHp1[source.row];
        const auto begin = from.hp2.begin() + from.rowStart[source.row];
        const auto end = from.hp2.begin() + from.rowStart[source.row + 1];
        const auto lowEnd = from.hp2.begin() + m_middle[2 * source.row];
        const auto highBegin = from.hp2.begin() + m_middle[2 * source.row + 1];
        const auto runOf = [&](auto first, auto last, int cls) {
            if (first == last)
                return;
            for (const Shift &shift : shiftsOf(cls, source.way)) {
                // The states this shift fells come first.
                const auto standing = *first + shift.hp2 > 0
                                          ? first
                                          : std::upper_bound(first, last, -shift.hp2);
                double felled = 0;
                for (auto at = first; at != standing; ++at)
                    felled += from.probability[static_cast<std::size_t>(at - from.hp2.begin())];
                (*m_ended)[static_cast<std::size_t>(Outcome::Player1Wins)] +=
                    felled * shift.probability;
                if (standing != last)
                    run(static_cast<std::size_t>(standing - from.hp2.begin()),
                        static_cast<std::size_t>(last - from.hp2.begin()), shift);
            }
        };
        runOf(begin, lowEnd, kClasses - 1);
        for (auto at = lowEnd; at != highBegin; ++at) {
            const double p = from.probability[static_cast<std::size_t>(at - from.hp2.begin())];
            for (const Shift &shift : shiftsOf(stateClass(hp1, *at), source.way)) {
                if (*at + shift.hp2 > 0)
                    single(*at + shift.hp2, p * shift.probability);
                else
                    (*m_ended)[static_cast<std::size_t>(Outcome::Player1Wins)] +=
                        p * shift.probability;
            }
        }
        runOf(highBegin, end, 0);
    }

    // Books a source whose change of hp1 fells player 1.
    void fell(const StateRows &from, const Source &source)
    {
        const std::int64_t hp1 = from.rowHp1[source.row];
        for (std::size_t i = from.rowStart[source.row]; i < from.rowStart[source.row + 1]; ++i) {
            const std::int64_t hp2 = from.hp2[i];
            const double p = from.probability[i];
            for (const Shift &shift : shiftsOf(stateClass(hp1, hp2), source.way)) {
                const Outcome outcome =
                    hp2 + shift.hp2 > 0 ? Outcome::Player2Wins : Outcome::BothKilled;
                (*m_ended)[static_cast<std::size_t>(outcome)] += p * shift.probability;
            }
        }
    }

    void gatherDense(const StateRows &from, std::int64_t low, std::int64_t span, StateRows &to)
    {
        const auto size = static_cast<std::size_t>(span);
        if (m_sums.size() < size) {
            m_sums.resize(size, 0.0);
            m_reached.resize((size + 63) / 64, 0);
        }
        double *sums = m_sums.data();
        std::uint64_t *reached = m_reached.data();
        for (const Source &source : m_sources) {
            const auto add = [&](std::size_t at, double p) {
                sums[at] += p;
                reached[at / 64] |= std::uint64_t{1} << (at % 64);
            };
            forEachRun(
                from, source,
                [&](std::size_t first, std::size_t last, const Shift &shift) {
                    // A run's states ascend: their marks are gathered a word
                    // at a time.
                    const std::int64_t offset = shift.hp2 - low;
                    std::size_t word = static_cast<std::size_t>(from.hp2[first] + offset) / 64;
                    std::uint64_t marks = 0;
                    for (std::size_t i = first; i < last; ++i) {
                        const auto at = static_cast<std::size_t>(from.hp2[i] + offset);
                        sums[at] += from.probability[i] * shift.probability;
                        if (at / 64 != word) {
                            reached[word] |= marks;
                            word = at / 64;
                            marks = 0;
                        }
                        marks |= std::uint64_t{1} << (at % 64);
                    }
                    reached[word] |= marks;
                },
                [&](std::int64_t hp2, double p) { add(static_cast<std::size_t>(hp2 - low), p); });
        }
        // The states reached, in order, a word of marks at a time; the sums
        // and marks are left at 0 for the next row.
        for (std::size_t word = 0; word < (size + 63) / 64; ++word) {
            for (std::uint64_t marks = reached[word]; marks != 0; marks &= marks - 1) {
                const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
                to.hp2.push_back(low + static_cast<std::int64_t>(at));
                to.probability.push_back(sums[at]);
                sums[at] = 0.0;
            }
            reached[word] = 0;
        }
    }

    void gatherSparse(const StateRows &from, StateRows &to)
    {
        // Each run is ascending, and so is the list of the states that are
        // runs of their own once sorted: merged two by two, they give the
        // row in order.
        using Entry = std::pair<std::int64_t, double>;
        m_list.clear();
        m_single.clear();
        m_runEnds.clear();
        for (const Source &source : m_sources) {
            forEachRun(
                from, source,
                [&](std::size_t first, std::size_t last, const Shift &shift) {
                    for (std::size_t i = first; i < last; ++i) {
                        m_list.push_back({from.hp2[i] + shift.hp2,
                                          from.probability[i] * shift.probability});
                    }
                    m_runEnds.push_back(m_list.size());
                },
                [&](std::int64_t hp2, double p) { m_single.push_back({hp2, p}); });
        }
        const auto before = [](const Entry &a, const Entry &b) { return a.first < b.first; };
        std::sort(m_single.begin(), m_single.end(), before);
        m_list.insert(m_list.end(), m_single.begin(), m_single.end());
        m_runEnds.push_back(m_list.size());
        while (m_runEnds.size() > 1) {
            m_merged.clear();
            std::vector<std::size_t> ends;
            std::size_t start = 0;
            for (std::size_t r = 0; r < m_runEnds.size(); r += 2) {
                const auto first = m_list.begin() + static_cast<std::ptrdiff_t>(start);
                const auto middle = m_list.begin() + static_cast<std::ptrdiff_t>(m_runEnds[r]);
                const std::size_t end = r + 1 < m_runEnds.size() ? m_runEnds[r + 1] : m_runEnds[r];
                const auto last = m_list.begin() + static_cast<std::ptrdiff_t>(end);
                std::merge(first, middle, middle, last, std::back_inserter(m_merged), before);
                ends.push_back(end);
                start = end;
            }
            std::swap(m_list, m_merged);
            m_runEnds = std::move(ends);
        }
        for (std::size_t i = 0; i < m_list.size(); ++i) {
            if (i > 0 && m_list[i].first == m_list[i - 1].first) {
                to.probability.back() += m_list[i].second;
                continue;
            }
            to.hp2.push_back(m_list[i].first);
            to.probability.push_back(m_list[i].second);
        }
    }

    const MoveTable *m_table = nullptr;
    int m_exchange = 0;
    std::array<double, kOutcomeCount> *m_ended = nullptr;
    std::vector<Source> m_sources;
    std::vector<std::uint32_t> m_middle; // each row's middle states: first, end
    std::vector<double> m_sums;          // all 0 between rows
    std::vector<std::uint64_t> m_reached; // a mark for each sum reached; all 0 between rows
    std::vector<std::pair<std::int64_t, double>> m_list;
    std::vector<std::pair<std::int64_t, double>> m_single;
    std::vector<std::pair<std::int64_t, double>> m_merged;
    std::vector<std::size_t> m_runEnds;
};

// About what simulating the duels still standing, `standing` of them all,
// through `moves` more moves costs, in the units of OddsLimits::maxWork:
// enough duels for the margin asked for even were they to split evenly, at
// least a batch, each played to the end.
std::int64_t sampleWork(double standing, int moves, const OddsLimits &limits)
{
    // A duel's move costs about as much as a state's shift.
    const double needed = std::pow(1.96 * standing * 0.5 / limits.sampleMargin95, 2);
    const double duels = std::clamp(needed, static_cast<double>(limits.sampleBatch),
                                    static_cast<double>(limits.sampleDuels));
    return static_cast<std::int64_t>(duels * moves);
}

// Weighs every standing state, move by move, merging equal states, until the
// last move or until the next move would pass `limits`. States far below what
// any figure shows may be dropped, within limits.prunedWeight in all (see
// DuelOdds::pruned).
Weighed stateOdds(const DuelSetup &setup, const MoveTable &table, const OddsLimits &limits)
{
    Weighed weighed = notWeighed(setup);
    StateRows &current = weighed.standing;
    StateRows next;
    MovePlayer player;
    DuelOdds &odds = weighed.odds;
    // The most shifts of every move from each move on.
    std::array<std::int64_t, kLastMove + 2> shiftsFrom{};
    for (int move = kLastMove; move >= 1; --move) {
        shiftsFrom[static_cast<std::size_t>(move)] =
            shiftsFrom[static_cast<std::size_t>(move) + 1]
            + table.mostShifts(table.exchangeOf(move));
    }
    std::int64_t work = 0;
    for (int move = 1; move <= kLastMove; ++move) {
        const int exchange = table.exchangeOf(move);
        const auto states = static_cast<std::int64_t>(current.size());
        // Stop as soon as the states now standing, were they to stay as many
        // to the end, would pass the cap: states that multiply are stopped
        // early, not at the cap.
        const std::int64_t ahead = states * shiftsFrom[static_cast<std::size_t>(move)];
        if (work + ahead > limits.maxWork
            || states * table.mostShifts(exchange) > limits.maxStatesPerMove)
            return weighed;
        // Stop, too, when what is left to weigh would cost more than
        // simulating the duels still standing to the end: when few are left
        // standing, few simulated duels give them the margin asked for.
        if (ahead > limits.leastWorkToSample
            && ahead > 2 * sampleWork(current.total(), kLastMove - move + 1, limits))
            return weighed;
        work += states * table.mostShifts(exchange);
        player.play(current, table, exchange, next,
                    odds.lengthByOutcome[static_cast<std::size_t>(move)]);
        // Past a few thousand states, the least likely go, every fourth
        // move: by the end of move m, at most m / kLastMove of the whole
        // allowance.
        if (move % 4 == 0 && next.size() > limits.pruneFromStates) {
            const double allowance = limits.prunedWeight * move / kLastMove - odds.pruned;
            odds.pruned += next.dropLeastLikely(allowance);
        }
        std::swap(current, next);
        weighed.moves = move;
        if (current.size() == 0)
            break;
    }
    // Whoever is still standing after the last move: nobody won.
    odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
        current.total();
    current.clear();
    weighed.moves = kLastMove;
    summarise(odds);
    if (odds.pruned > 0)
        settleSureOutcome(odds);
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
            const std::int64_t target = walk.values[i] + shifts[s];
            if (target <= 0)
                continue;
            while (next.values[at] < target)
                ++at;
            next.probabilities[at] += walk.probabilities[i] * weights[s];
        }
    }
    // Each value's chance of falling in one sum of the shifts' weights, so
    // that a sure fall weighs exactly 1 (the weights are whole 36ths).
    for (std::size_t i = 0; i < walk.values.size(); ++i) {
        double falls = 0;
        for (std::size_t s = 0; s < shifts.size(); ++s)
            falls += walk.values[i] + shifts[s] <= 0 ? std::round(weights[s] * kDicePairs) : 0.0;
        felled += walk.probabilities[i] * (falls / kDicePairs);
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
        // The chance of standing is the sum over the walk's values, not what
        // is left of 1 after the falls: that difference loses every chance
        // below about 1e-16 of the whole, and an outcome that can happen
        // would read as impossible.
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
    if (table.nobodyCanFall()) {
        // Every hit heals or does nothing: the duel goes the distance.
        Weighed weighed;
        weighed.odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] = 1;
        summarise(weighed.odds);
        weighed.moves = kLastMove;
        return weighed;
    }
    if (!table.walksApart())
        return stateOdds(setup, table, limits);
    if (std::optional<DuelOdds> odds = independentOdds(setup, table, limits)) {
        Weighed weighed;
        weighed.odds = *odds;
        weighed.moves = kLastMove;
        return weighed;
    }
    return notWeighed(setup);
}

// How densely a combat parameter's values fill their range over the first
// moves, going by the exchanges' shifts alone (whoever wins them): 1 when
// every whole number is reached, near 0 when the values lie far apart.
double density(std::int64_t start, const MoveTable &table, int axis)
{
    constexpr std::size_t kEnough = 1024;
    std::vector<std::int64_t> values{start};
    std::vector<std::int64_t> next;
    for (int move = 1; move <= kLastMove && values.size() < kEnough; ++move) {
        mergeShifted(values, table.axisShifts(table.exchangeOf(move), axis), next);
        if (next.empty())
            break;
        std::swap(values, next);
    }
    return static_cast<double>(values.size())
           / static_cast<double>(values.back() - values.front() + 1);
}

// Whether the states are fewer to go through with the players' places
// swapped. They are kept in rows of equal hp1, and a row is summed over a
// dense span of hp2 when its states lie close together: so hp2 should be the
// parameter whose values fill their range more densely.
bool weighsBetterSwapped(const DuelSetup &setup, const MoveTable &table)
{
    // Only the states are kept in rows.
    if (table.nobodyCanFall() || table.walksApart())
        return false;
    return density(setup.player2.bp, table, 1) < density(setup.player1.bp, table, 0);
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
// number, so duel n plays alike whoever plays it and whatever else is played.
// A move of a duel is a table look-up: its class and dice pair pick the shift
// of both combat parameters.
class Sampler {
public:
    Sampler(const DuelSetup &setup, const MoveTable &table, const Weighed &from,
            std::uint32_t seed)
        : m_kind(setup.kind)
        , m_from(from)
        , m_picker(from.standing.probability)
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
        for (std::size_t r = 0; r < from.standing.rows(); ++r) {
            for (std::size_t i = from.standing.rowStart[r]; i < from.standing.rowStart[r + 1]; ++i)
                m_hp1.push_back(from.standing.rowHp1[r]);
        }
        m_standing = from.standing.total();
    }

    // Plays the duels numbered first .. first + count - 1 and counts them.
    DuelCounts play(std::int64_t first, std::int64_t count) const
    {
        DuelCounts counts;
        while (count > 0) {
            const std::int64_t block = std::min<std::int64_t>(count, kBlock);
            playBlock(first, static_cast<std::size_t>(block), counts);
            first += block;
            count -= block;
        }
        return counts;
    }

    // The estimate from `counts` (at least one duel): what was weighed
    // exactly, and the share still standing then split as the simulated duels
    // went.
    DuelOdds odds(const DuelCounts &counts) const
    {
        DuelOdds odds;
        odds.method = OddsMethod::Sampled;
        odds.sampledDuels = static_cast<int>(counts.duels);
        odds.exactMoves = m_from.moves;
        odds.pruned = m_from.odds.pruned;
        const auto duels = static_cast<double>(counts.duels);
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
                const std::int64_t count = counts.ended[move][o];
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
            } else if (byOutcome[o] < counts.duels) {
                odds.margin95 = std::max(odds.margin95,
                                         share * 1.96 * std::sqrt(p * (1 - p) / duels));
            }
        }
        odds.expectedMoves += share * (static_cast<double>(moves) / duels);
        if (m_from.moves > 0)
            settleSureOutcome(odds);
        return odds;
    }

private:
    static constexpr std::size_t kBlock = 256;
    struct Step {
        std::int64_t hp1 = 0;
        std::int64_t hp2 = 0;
    };

    // Plays the `count` (at most kBlock) duels from number `first` side by
    // side to their ends, into `counts`. Kept a function of its own: a
    // browser compiles a WebAssembly function for speed once it has run hot,
    // and one called every block gets there within the first batch or two.
    [[gnu::noinline]] void playBlock(std::int64_t first, std::size_t count,
                                     DuelCounts &counts) const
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
                    ^ static_cast<std::uint64_t>(first + static_cast<std::int64_t>(k)));
            seeds[k] = static_cast<std::uint32_t>(z);
            std::size_t state = 0;
            if (!one) {
                const std::uint64_t column = mix(z);
                state = m_picker.pick(unitOf(column), unitOf(mix(column)));
            }
            hp1[k] = m_hp1[state];
            hp2[k] = m_from.standing.hp2[state];
        }
        // The standing duels are 0..standing-1; a duel that ends changes
        // place with the last standing one.
        std::size_t standing = count;
        for (int move = m_from.moves + 1; move <= kLastMove && standing > 0; ++move) {
            const Step *steps =
                m_steps[exchangeForMove(m_kind, move) == Exchange::Fire ? 0 : 1].data();
            std::array<std::int64_t, kOutcomeCount> &ended =
                counts.ended[static_cast<std::size_t>(move)];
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
        counts.ended[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
            static_cast<std::int64_t>(standing);
        counts.duels += static_cast<std::int64_t>(count);
    }

    DuelKind m_kind;
    const Weighed &m_from;
    StatePicker m_picker;
    std::uint32_t m_seed;
    std::vector<std::int64_t> m_hp1;             // each standing state's hp1
    std::array<double, kOutcomeCount> m_ended{}; // weighed exactly
    double m_standing = 0;                       // the share still standing then
    std::array<std::array<Step, kClasses * kDicePairs>, kExchanges> m_steps{};
};

// With the players' places swapped: the outcomes of each back in their own.
DuelOdds swappedBack(DuelOdds odds)
{
    const auto first = static_cast<std::size_t>(Outcome::Player1Wins);
    const auto second = static_cast<std::size_t>(Outcome::Player2Wins);
    std::swap(odds.outcome[first], odds.outcome[second]);
    for (std::array<double, kOutcomeCount> &ended : odds.lengthByOutcome)
        std::swap(ended[first], ended[second]);
    return odds;
}

} // namespace

DuelCounts &DuelCounts::operator+=(const DuelCounts &more)
{
    duels += more.duels;
    for (std::size_t move = 0; move <= kLastMove; ++move) {
        for (std::size_t o = 0; o < kOutcomeCount; ++o)
            ended[move][o] += more.ended[move][o];
    }
    return *this;
}

DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed)
{
    if (duels < 1)
        throw std::invalid_argument("sampleDuelOdds: at least one duel must be played");
    const MoveTable table(setup);
    const Weighed start = notWeighed(setup);
    const Sampler sampler(setup, table, start, seed);
    return sampler.odds(sampler.play(0, duels));
}

// What an OddsWork holds: the duel as weighed (its players' places swapped
// when that weighs better), how far the weighing got, and the sampler for
// the rest.
struct OddsWork::Weighing {
    Weighing(const DuelSetup &given, const OddsLimits &limits)
        : Weighing(given, MoveTable(given), limits)
    {
    }

    // `givenTable` is given's own; a swapped duel needs its own.
    Weighing(const DuelSetup &given, MoveTable givenTable, const OddsLimits &limits)
        : swapped(weighsBetterSwapped(given, givenTable))
        , setup(swapped ? DuelSetup{given.kind, given.player2, given.player1} : given)
        , table(swapped ? MoveTable(setup) : std::move(givenTable))
        , weighed(weighDuel(setup, table, limits))
        , sampler(setup, table, weighed, limits.sampleSeed)
    {
    }

    bool swapped;
    DuelSetup setup;
    MoveTable table;
    Weighed weighed;
    Sampler sampler;
};

OddsWork::OddsWork(const DuelSetup &setup, const OddsLimits &limits)
    : m_limits(limits)
    , m_weighing(std::make_unique<Weighing>(setup, limits))
{
}

OddsWork::~OddsWork() = default;

bool OddsWork::done() const
{
    if (m_weighing->weighed.complete())
        return true;
    if (m_counts.duels == 0 || m_counts.duels % std::max(1, m_limits.sampleBatch) != 0)
        return m_counts.duels >= mostDuels();
    if (m_counts.duels >= mostDuels())
        return true;
    const DuelOdds estimate = m_weighing->sampler.odds(m_counts);
    return std::max(estimate.margin95, estimate.unseenBound95) <= m_limits.sampleMargin95;
}

DuelCounts OddsWork::play(int batch) const
{
    if (m_weighing->weighed.complete() || batch < 0)
        return {};
    const std::int64_t size = std::max(1, m_limits.sampleBatch);
    const std::int64_t first = std::min(mostDuels(), size * batch);
    const std::int64_t end = std::min(mostDuels(), first + size);
    return m_weighing->sampler.play(first, end - first);
}

void OddsWork::add(const DuelCounts &counts)
{
    m_counts += counts;
}

DuelOdds OddsWork::odds() const
{
    const DuelOdds odds = m_weighing->weighed.complete() ? m_weighing->weighed.odds
                                                         : m_weighing->sampler.odds(m_counts);
    return m_weighing->swapped ? swappedBack(odds) : odds;
}

std::int64_t OddsWork::mostDuels() const
{
    return std::max(1, m_limits.sampleDuels);
}

DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits)
{
    OddsWork work(setup, limits);
    for (int batch = 0; !work.done(); ++batch)
        work.add(work.play(batch));
    return work.odds();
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
