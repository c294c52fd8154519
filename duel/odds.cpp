#include "odds.h"

#include "diceroller.h"
#include "exchange.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace duel {
namespace {

constexpr int kFaces = 6;
constexpr int kDicePairs = kFaces * kFaces;
constexpr int kExchanges = 2;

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
            if (!m_built[exchange])
                build(setup, move, exchange);
            m_built[exchange] = true;
        }
    }

    int exchangeOf(int move) const { return m_exchangeOfMove[static_cast<std::size_t>(move)]; }

    // The distinct shifts of a state of class `cls`, with their probabilities.
    const std::vector<Shift> &shifts(int exchange, int cls) const
    {
        return m_shifts[exchange][cls];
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

private:
    static int indexIn(std::vector<std::int64_t> &values, std::int64_t value)
    {
        auto at = std::find(values.begin(), values.end(), value);
        if (at == values.end())
            at = values.insert(values.end(), value);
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

    std::array<int, kLastMove + 1> m_exchangeOfMove{};
    bool m_built[kExchanges] = {false, false};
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

// The values one combat parameter can have while both duelists stand, in
// ascending order, and where each goes under each of a move's shifts.
struct Axis {
    std::vector<std::int64_t> values;
    // moved[s * values.size() + i]: the index in the next move's axis of
    // values[i] + shift s, or -1 when that is 0 or less.
    std::vector<int> moved;

    int movedIndex(int shift, std::size_t i) const
    {
        return moved[static_cast<std::size_t>(shift) * values.size() + i];
    }
};

// The next move's axis: every value of `axis` under every shift that leaves it
// above 0. Fills axis.moved. False when it would hold more than `maxValues`.
bool advanceAxis(Axis &axis, const std::vector<std::int64_t> &shifts, Axis &next,
                 std::int64_t maxValues)
{
    next.values.clear();
    for (const std::int64_t shift : shifts) {
        for (const std::int64_t value : axis.values) {
            if (value + shift > 0)
                next.values.push_back(value + shift);
        }
    }
    std::sort(next.values.begin(), next.values.end());
    next.values.erase(std::unique(next.values.begin(), next.values.end()), next.values.end());
    if (static_cast<std::int64_t>(next.values.size()) > maxValues)
        return false;

    const std::size_t count = axis.values.size();
    axis.moved.assign(shifts.size() * count, -1);
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        // Both lists are ascending, so one walk along each finds every value.
        std::size_t at = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t target = axis.values[i] + shifts[s];
            if (target <= 0)
                continue;
            while (next.values[at] < target)
                ++at;
            axis.moved[s * count + i] = static_cast<int>(at);
        }
    }
    return true;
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

// Weighs every dice sequence: after each move, the probability of every pair
// of combat parameters at which both duelists still stand, on the grid of the
// values each parameter can have; equal states merge in their cell.
std::optional<DuelOdds> exactOdds(const DuelSetup &setup, const MoveTable &table,
                                  const OddsLimits &limits)
{
    DuelOdds odds;
    Axis axis1{{setup.player1.bp}, {}};
    Axis axis2{{setup.player2.bp}, {}};
    Axis next1;
    Axis next2;
    std::vector<double> current{1.0};
    std::vector<double> next;
    // The cost so far: axis values sorted, next-grid cells cleared, current
    // cells scanned, and for each cell its class found and its shifts applied.
    std::int64_t work = 0;
    for (int move = 1; move <= kLastMove && !current.empty(); ++move) {
        const int exchange = table.exchangeOf(move);
        const std::vector<std::int64_t> &shifts1 = table.axisShifts(exchange, 0);
        const std::vector<std::int64_t> &shifts2 = table.axisShifts(exchange, 1);
        // Sorting the shifted values costs a few units a value.
        constexpr std::int64_t kSortCost = 4;
        work += kSortCost * static_cast<std::int64_t>(axis1.values.size() * shifts1.size()
                                                      + axis2.values.size() * shifts2.size());
        if (work > limits.maxWork
            || !advanceAxis(axis1, shifts1, next1, limits.maxCellsPerMove)
            || !advanceAxis(axis2, shifts2, next2, limits.maxCellsPerMove))
            return std::nullopt;
        const auto width = static_cast<std::int64_t>(next1.values.size());
        const auto height = static_cast<std::int64_t>(next2.values.size());
        if (width * height > limits.maxCellsPerMove)
            return std::nullopt;
        work += width * height;
        next.assign(static_cast<std::size_t>(width * height), 0.0);

        auto &ended = odds.lengthByOutcome[static_cast<std::size_t>(move)];
        const std::size_t columns = axis2.values.size();
        work += static_cast<std::int64_t>(axis1.values.size() * columns);
        std::array<std::int64_t, kDicePairs> rowOf{}; // where each hp1 shift leads this row
        for (std::size_t i = 0; i < axis1.values.size(); ++i) {
            const std::int64_t hp1 = axis1.values[i];
            for (std::size_t a = 0; a < shifts1.size(); ++a) {
                const int to1 = axis1.movedIndex(static_cast<int>(a), i);
                rowOf[a] = to1 < 0 ? -1 : to1 * height;
            }
            const double *row = current.data() + i * columns;
            // hp2 ascends along the row, so its states fall into runs of one
            // class; each run moves under one list of shifts.
            for (std::size_t begin = 0, end = 0; begin < columns; begin = end) {
                const int cls = stateClass(hp1, axis2.values[begin]);
                end = begin + 1;
                while (end < columns && stateClass(hp1, axis2.values[end]) == cls)
                    ++end;
                const std::vector<Shift> &shifts = table.shifts(exchange, cls);
                // One unit a cell for its class, one for each shift applied.
                work += static_cast<std::int64_t>((end - begin) * (shifts.size() + 1));
                if (work > limits.maxWork)
                    return std::nullopt;
                for (const Shift &shift : shifts) {
                    const std::int64_t toRow = rowOf[static_cast<std::size_t>(shift.axis1)];
                    const int *toColumn =
                        axis2.moved.data() + static_cast<std::size_t>(shift.axis2) * columns;
                    for (std::size_t j = begin; j < end; ++j) {
                        const double p = row[j] * shift.probability;
                        if (p == 0)
                            continue;
                        if (toRow >= 0 && toColumn[j] >= 0) {
                            next[static_cast<std::size_t>(toRow + toColumn[j])] += p;
                        } else {
                            const Outcome outcome =
                                outcomeOf(hp1 + shift.hp1, axis2.values[j] + shift.hp2);
                            ended[static_cast<std::size_t>(outcome)] += p;
                        }
                    }
                }
            }
        }
        std::swap(axis1.values, next1.values);
        std::swap(axis2.values, next2.values);
        std::swap(current, next);
    }

    // Whoever is still standing after the last move: nobody won.
    double standing = 0;
    for (const double p : current)
        standing += p;
    odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] += standing;
    summarise(odds);
    return odds;
}

// Simulates `duels` duels. Several duels run side by side, each with its own
// generator, so that the processor can work on one while another waits on
// memory; the generators are seeded from `seed`, so the estimate is the same
// on every call.
DuelOdds sampledOdds(const DuelSetup &setup, const MoveTable &table, int duels, std::uint32_t seed)
{
    constexpr int kLanes = 4;
    struct Lane {
        std::int64_t hp1 = 0;
        std::int64_t hp2 = 0;
        int move = 0;
        bool active = false;
    };
    ReplayClock neverRead({});
    std::array<DiceRoller, kLanes> dice{DiceRoller(neverRead), DiceRoller(neverRead),
                                        DiceRoller(neverRead), DiceRoller(neverRead)};
    std::array<Lane, kLanes> lanes{};
    std::array<std::array<std::int64_t, kOutcomeCount>, kLastMove + 1> counts{};

    int started = 0;
    const auto start = [&](Lane &lane) {
        lane = {setup.player1.bp, setup.player2.bp, 0, started < duels};
        started += lane.active ? 1 : 0;
    };
    for (std::size_t l = 0; l < kLanes; ++l) {
        dice[l].setSeed(seed + static_cast<std::uint32_t>(l) * 0x9E3779B9u);
        start(lanes[l]);
    }

    for (int running = std::min(duels, kLanes); running > 0;) {
        for (std::size_t l = 0; l < kLanes; ++l) {
            Lane &lane = lanes[l];
            if (!lane.active)
                continue;
            if (lane.move < kLastMove && lane.hp1 > 0 && lane.hp2 > 0) {
                ++lane.move;
                const Shift &shift = table.shift(table.exchangeOf(lane.move),
                                                 stateClass(lane.hp1, lane.hp2),
                                                 dice[l].nextBelow(kDicePairs));
                lane.hp1 += shift.hp1;
                lane.hp2 += shift.hp2;
                continue;
            }
            const Outcome outcome = outcomeOf(lane.hp1, lane.hp2);
            ++counts[static_cast<std::size_t>(lane.move)][static_cast<std::size_t>(outcome)];
            start(lane);
            running -= lane.active ? 0 : 1;
        }
    }

    DuelOdds odds;
    odds.method = OddsMethod::Sampled;
    odds.sampledDuels = duels;
    for (std::size_t move = 1; move <= kLastMove; ++move) {
        for (std::size_t o = 0; o < kOutcomeCount; ++o)
            odds.lengthByOutcome[move][o] = static_cast<double>(counts[move][o]) / duels;
    }
    summarise(odds);
    for (const double p : odds.outcome)
        odds.margin95 = std::max(odds.margin95, 1.96 * std::sqrt(p * (1 - p) / duels));
    return odds;
}

} // namespace

DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed)
{
    return sampledOdds(setup, MoveTable(setup), duels, seed);
}

DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits)
{
    const MoveTable table(setup);
    if (std::optional<DuelOdds> exact = exactOdds(setup, table, limits))
        return *exact;
    return sampledOdds(setup, table, limits.sampleDuels, limits.sampleSeed);
}

} // namespace duel
