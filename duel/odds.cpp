#include "odds.h"

#include "diceroller.h"
#include "exchange.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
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
// The standing pairs live on a grid: one axis holds every value hp1 can have
// after the move (the values before it under each of the exchange's shifts,
// above zero), the other the same for hp2, and each cell the probability of
// its pair, so equal states merge in their cell. A move reads the current grid
// and adds each cell's probability, split by shift, into the next grid, or
// books it as a duel that ended on this move when the shift fells someone.
//
// Hits that heal spread the axes wide, and the grid grows with their product.
// Before any cell is touched, planGrids walks the two axes alone through all
// the moves and adds up what the grids would cost. When that passes the work
// cap, or one grid passes the cell cap, the odds are estimated instead from
// duels simulated in batches until the estimate's margin is small enough.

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

// ---- The axes ----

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

// The next move's axis (every value of `axis` under every shift that leaves
// it above 0) into `next`, and where each value goes into axis.moved.
void advanceAxis(Axis &axis, const std::vector<std::int64_t> &shifts, Axis &next)
{
    mergeShifted(axis.values, shifts, next.values);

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
}

// ---- The work budget ----

// What the exact calculation will need, known before it starts.
struct GridPlan {
    std::int64_t work = 0;
    std::size_t largestGrid = 1; // cells
    std::size_t longestAxis1 = 1;
    std::size_t longestAxis2 = 1;
};

// Costs in work units (a nanosecond each, roughly, on one core; measured on
// duels whose grids are full, as sparse grids cost less) of one value merged
// into an axis, one cell of the next grid cleared, and one cell of the current
// grid scanned or one of its shifts applied. Scanning costs more once the two
// grids outgrow the processor's cache, as each shift then lands far away.
constexpr std::int64_t kMergeCost = 4;
constexpr std::int64_t kClearCost = 1;
constexpr std::int64_t kCellCost = 4;
constexpr std::int64_t kFarCellCost = 8;
constexpr std::int64_t kCachedCells = 256 * 1024; // 2 MiB of cells in the two grids

// Walks both axes through every move, as the exact calculation would, and adds
// up its work: merging the axes, clearing each next grid and, for each cell of
// the current grid, finding its class and applying its shifts. Nothing when
// that passes the work cap or a grid passes the cell cap; the walk stops as
// soon as it does, so a duel too large to weigh costs little to turn down.
std::optional<GridPlan> planGrids(const DuelSetup &setup, const MoveTable &table,
                                  const OddsLimits &limits)
{
    GridPlan plan;
    std::vector<std::int64_t> axis1{setup.player1.bp};
    std::vector<std::int64_t> axis2{setup.player2.bp};
    std::vector<std::int64_t> next;
    for (int move = 1; move <= kLastMove && !axis1.empty() && !axis2.empty(); ++move) {
        const int exchange = table.exchangeOf(move);
        const std::vector<std::int64_t> &shifts1 = table.axisShifts(exchange, 0);
        const std::vector<std::int64_t> &shifts2 = table.axisShifts(exchange, 1);
        const auto cells = static_cast<std::int64_t>(axis1.size() * axis2.size());
        plan.work += kMergeCost * static_cast<std::int64_t>(axis1.size() * shifts1.size()
                                                            + axis2.size() * shifts2.size());
        mergeShifted(axis1, shifts1, next);
        std::swap(axis1, next);
        mergeShifted(axis2, shifts2, next);
        std::swap(axis2, next);

        const auto width = static_cast<std::int64_t>(axis1.size());
        const auto height = static_cast<std::int64_t>(axis2.size());
        if (width > limits.maxCellsPerMove || height > limits.maxCellsPerMove
            || width * height > limits.maxCellsPerMove)
            return std::nullopt;
        const std::int64_t nextCells = width * height;
        const std::int64_t cellCost = cells + nextCells <= kCachedCells ? kCellCost : kFarCellCost;
        plan.work += kClearCost * nextCells + cellCost * cells * (1 + table.mostShifts(exchange));
        if (plan.work > limits.maxWork)
            return std::nullopt;
        plan.largestGrid = std::max(plan.largestGrid, static_cast<std::size_t>(nextCells));
        plan.longestAxis1 = std::max(plan.longestAxis1, axis1.size());
        plan.longestAxis2 = std::max(plan.longestAxis2, axis2.size());
    }
    return plan;
}

// ---- The grid ----

// The exact calculation's state between moves: the probability of every pair
// of combat parameters at which both duelists still stand. Its memory is
// taken once, at the largest size the plan foresees, so that no grid is
// reallocated as it grows.
class Grid {
public:
    Grid(const DuelSetup &setup, const MoveTable &table, const GridPlan &plan)
        : m_table(table)
    {
        m_axis1.values.reserve(plan.longestAxis1);
        m_next1.values.reserve(plan.longestAxis1);
        m_axis2.values.reserve(plan.longestAxis2);
        m_next2.values.reserve(plan.longestAxis2);
        m_axis1.values.push_back(setup.player1.bp);
        m_axis2.values.push_back(setup.player2.bp);
        m_current.reserve(plan.largestGrid);
        m_next.reserve(plan.largestGrid);
        m_current.push_back(1.0);
    }

    // True once no pair is left standing.
    bool empty() const { return m_current.empty(); }

    // Lays out the grid after move `move`: both axes advanced under the
    // move's shifts, every cell at zero.
    void layOutNextGrid(int move)
    {
        const int exchange = m_table.exchangeOf(move);
        advanceAxis(m_axis1, m_table.axisShifts(exchange, 0), m_next1);
        advanceAxis(m_axis2, m_table.axisShifts(exchange, 1), m_next2);
        m_next.assign(m_next1.values.size() * m_next2.values.size(), 0.0);
    }

    // Plays move `move` from every cell of the current grid into the next
    // one, and books into `ended` (indexed by Outcome) the duels it ends.
    void playMove(int move, std::array<double, kOutcomeCount> &ended)
    {
        const int exchange = m_table.exchangeOf(move);
        const std::size_t shiftCount1 = m_table.axisShifts(exchange, 0).size();
        const auto height = static_cast<std::int64_t>(m_next2.values.size());
        const std::size_t columns = m_axis2.values.size();
        std::array<std::int64_t, kMaxAxisShifts> rowOf{}; // where each hp1 shift leads this row
        for (std::size_t i = 0; i < m_axis1.values.size(); ++i) {
            const std::int64_t hp1 = m_axis1.values[i];
            for (std::size_t a = 0; a < shiftCount1; ++a) {
                const int to1 = m_axis1.movedIndex(static_cast<int>(a), i);
                rowOf[a] = to1 < 0 ? -1 : to1 * height;
            }
            const double *row = m_current.data() + i * columns;
            // hp2 ascends along the row, so its states fall into runs of one
            // class; each run moves under one list of shifts.
            for (std::size_t begin = 0, end = 0; begin < columns; begin = end) {
                const int cls = stateClass(hp1, m_axis2.values[begin]);
                end = begin + 1;
                while (end < columns && stateClass(hp1, m_axis2.values[end]) == cls)
                    ++end;
                for (const Shift &shift : m_table.shifts(exchange, cls)) {
                    const std::int64_t toRow = rowOf[static_cast<std::size_t>(shift.axis1)];
                    const int *toColumn =
                        m_axis2.moved.data() + static_cast<std::size_t>(shift.axis2) * columns;
                    for (std::size_t j = begin; j < end; ++j) {
                        const double p = row[j] * shift.probability;
                        if (p == 0)
                            continue;
                        if (toRow >= 0 && toColumn[j] >= 0) {
                            m_next[static_cast<std::size_t>(toRow + toColumn[j])] += p;
                        } else {
                            const Outcome outcome =
                                outcomeOf(hp1 + shift.hp1, m_axis2.values[j] + shift.hp2);
                            ended[static_cast<std::size_t>(outcome)] += p;
                        }
                    }
                }
            }
        }
        std::swap(m_axis1.values, m_next1.values);
        std::swap(m_axis2.values, m_next2.values);
        std::swap(m_current, m_next);
    }

    // The probability that both duelists still stand.
    double standing() const
    {
        double total = 0;
        for (const double p : m_current)
            total += p;
        return total;
    }

private:
    const MoveTable &m_table;
    Axis m_axis1;
    Axis m_axis2;
    Axis m_next1;
    Axis m_next2;
    std::vector<double> m_current;
    std::vector<double> m_next;
};

// Weighs every dice sequence, or nothing when the duel is too large for
// `limits`.
std::optional<DuelOdds> exactOdds(const DuelSetup &setup, const MoveTable &table,
                                  const OddsLimits &limits)
{
    const std::optional<GridPlan> plan = planGrids(setup, table, limits);
    if (!plan)
        return std::nullopt;

    DuelOdds odds;
    Grid grid(setup, table, *plan);
    for (int move = 1; move <= kLastMove && !grid.empty(); ++move) {
        grid.layOutNextGrid(move);
        grid.playMove(move, odds.lengthByOutcome[static_cast<std::size_t>(move)]);
    }
    // Whoever is still standing after the last move: nobody won.
    odds.lengthByOutcome[kLastMove][static_cast<std::size_t>(Outcome::Undecided)] +=
        grid.standing();
    summarise(odds);
    return odds;
}

// ---- Sampling ----

// Simulates duels and counts how and when they end. Several duels run side by
// side, each lane with its own generator, so that the processor can work on
// one while another waits; the generators are seeded from one seed, so the
// same calls give the same counts.
class Sampler {
public:
    Sampler(const DuelSetup &setup, const MoveTable &table, std::uint32_t seed)
        : m_setup(setup)
        , m_table(table)
        , m_dice{DiceRoller(m_neverRead), DiceRoller(m_neverRead), DiceRoller(m_neverRead),
                 DiceRoller(m_neverRead)}
    {
        // Far-apart seeds: lanes seeded alike would play the same duels.
        for (std::size_t l = 0; l < kLanes; ++l)
            m_dice[l].setSeed(seed + static_cast<std::uint32_t>(l) * 0x9E3779B9u);
    }

    std::int64_t duels() const { return m_booked; }

    // Plays exactly `more` duels more.
    void play(std::int64_t more)
    {
        m_wanted += more;
        int running = 0;
        for (Lane &lane : m_lanes)
            running += lane.active || start(lane) ? 1 : 0;
        while (running > 0) {
            for (std::size_t l = 0; l < kLanes; ++l) {
                Lane &lane = m_lanes[l];
                if (!lane.active)
                    continue;
                if (lane.move < kLastMove && lane.hp1 > 0 && lane.hp2 > 0) {
                    ++lane.move;
                    const Shift &shift = m_table.shift(m_table.exchangeOf(lane.move),
                                                       stateClass(lane.hp1, lane.hp2),
                                                       m_dice[l].nextBelow(kDicePairs));
                    lane.hp1 += shift.hp1;
                    lane.hp2 += shift.hp2;
                    continue;
                }
                const auto outcome = static_cast<std::size_t>(outcomeOf(lane.hp1, lane.hp2));
                ++m_counts[static_cast<std::size_t>(lane.move)][outcome];
                ++m_booked;
                running -= start(lane) ? 0 : 1;
            }
        }
    }

    // The estimate from the duels played so far (at least one).
    DuelOdds odds() const
    {
        DuelOdds odds;
        odds.method = OddsMethod::Sampled;
        odds.sampledDuels = static_cast<int>(m_booked);
        const auto duels = static_cast<double>(m_booked);
        std::array<std::int64_t, kOutcomeCount> byOutcome{};
        std::int64_t moves = 0;
        for (std::size_t move = 1; move <= kLastMove; ++move) {
            for (std::size_t o = 0; o < kOutcomeCount; ++o) {
                const std::int64_t count = m_counts[move][o];
                odds.lengthByOutcome[move][o] = static_cast<double>(count) / duels;
                byOutcome[o] += count;
                moves += static_cast<std::int64_t>(move) * count;
            }
        }
        // Each share straight from its count, so that shares add up as the
        // counts do and an outcome of every duel reads exactly 1.
        for (std::size_t o = 0; o < kOutcomeCount; ++o) {
            const double p = static_cast<double>(byOutcome[o]) / duels;
            odds.outcome[o] = p;
            if (byOutcome[o] == 0)
                odds.unseenBound95 = 3 / duels; // the rule of three
            else if (byOutcome[o] < m_booked)
                odds.margin95 = std::max(odds.margin95, 1.96 * std::sqrt(p * (1 - p) / duels));
        }
        odds.expectedMoves = static_cast<double>(moves) / duels;
        return odds;
    }

private:
    static constexpr std::size_t kLanes = 4;
    struct Lane {
        std::int64_t hp1 = 0;
        std::int64_t hp2 = 0;
        int move = 0;
        bool active = false;
    };

    // Starts a lane's next duel, if more are wanted.
    bool start(Lane &lane)
    {
        lane.active = m_started < m_wanted;
        if (lane.active) {
            lane = {m_setup.player1.bp, m_setup.player2.bp, 0, true};
            ++m_started;
        }
        return lane.active;
    }

    const DuelSetup &m_setup;
    const MoveTable &m_table;
    ReplayClock m_neverRead{{}};
    std::array<DiceRoller, kLanes> m_dice;
    std::array<Lane, kLanes> m_lanes{};
    std::int64_t m_wanted = 0;
    std::int64_t m_started = 0;
    std::int64_t m_booked = 0;
    std::array<std::array<std::int64_t, kOutcomeCount>, kLastMove + 1> m_counts{};
};

} // namespace

DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed)
{
    if (duels < 1)
        throw std::invalid_argument("sampleDuelOdds: at least one duel must be played");
    const MoveTable table(setup);
    Sampler sampler(setup, table, seed);
    sampler.play(duels);
    return sampler.odds();
}

DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits)
{
    const MoveTable table(setup);
    if (std::optional<DuelOdds> exact = exactOdds(setup, table, limits))
        return *exact;

    // Batches until every outcome is known well enough, or the cap is reached.
    Sampler sampler(setup, table, limits.sampleSeed);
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
