// The engine's interface for the web page, as plain C functions: the page
// hands over the eight field texts and the duel type and gets back what the
// window would show, as JSON (UTF-8). Every rule, text and die stays in the
// engine; the page only displays. A text longer than its field takes (as the
// form's table has it) is an input error.
//
//   for each field i: copy its UTF-8 bytes to quorvane_field(i, length)
//   const char *json = quorvane_duel(kind);   // {"log1":…,"log2":…,"message":…}

#include "duel/diceroller.h"
#include "duel/duel.h"
#include "journal/journal.h"
#include "duel/odds.h"
#include "duel/oddsreport.h"
#include "verifiable/postreader.h"
#include "duel/validation.h"
#include "verifiable/verifiable.h"
#include "form/fieldlimits.h"
#include "form/formlayout.h"
#include "form/verifytext.h"
#include "pageclock.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kFieldCount = 8;

duel::DiceRoller &pageDice()
{
    static duel::DiceRoller dice(pageClock());
    return dice;
}

// The field texts, in the engine's order: bp, firearm, melee and armour of
// player 1, then of player 2.
std::array<std::string, kFieldCount> &fields()
{
    static std::array<std::string, kFieldCount> texts;
    return texts;
}

// The verifiable duel's texts: the secret, the fingerprint, the two words,
// and a post to check (or a journal's file or lines); then a journal entry's
// own: its id, kind ("played", "pending", "word"), time (milliseconds since
// 1970 UTC), label, two logs and message.
constexpr int kTextCount = 12;
enum Text { Secret, Fingerprint, Word1, Word2, Post, Id, Kind, Time, Label, Log1, Log2, Message };
std::array<std::string, kTextCount> &texts()
{
    static std::array<std::string, kTextCount> all;
    return all;
}

// Makes text `index` of `all` `length` bytes long and returns where the page
// writes it; null for a bad index or length.
template <std::size_t count>
char *resized(std::array<std::string, count> &all, int index, int length)
{
    if (index < 0 || static_cast<std::size_t>(index) >= count || length < 0)
        return nullptr;
    std::string &text = all[static_cast<std::size_t>(index)];
    text.assign(static_cast<std::size_t>(length), '\0');
    return text.data();
}

std::optional<duel::DuelSetup> setupFromFields(int kind)
{
    const auto &f = fields();
    if (kind < 0 || kind > static_cast<int>(duel::DuelKind::Mixed)
        || !form::fieldsFit({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]}))
        return std::nullopt;
    return duel::validateDuel({{f[0], f[1], f[2], f[3]}, {f[4], f[5], f[6], f[7]}},
                              static_cast<duel::DuelKind>(kind));
}

// A small JSON writer: enough for objects of strings, numbers and arrays.
//
//   json.open('{').key("log1").value(log1).close('}');
class Json {
public:
    Json &key(std::string_view name)
    {
        value(name);
        m_text += ':';
        m_afterKey = true;
        return *this;
    }

    Json &value(std::string_view text)
    {
        separate();
        m_text += '"';
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_text += '\\';
                m_text += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                m_text += escaped;
            } else {
                m_text += c;
            }
        }
        m_text += '"';
        return *this;
    }

    Json &value(double number)
    {
        separate();
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", number);
        m_text += text;
        return *this;
    }

    Json &open(char bracket)
    {
        separate();
        m_text += bracket;
        m_first = true;
        return *this;
    }

    Json &close(char bracket)
    {
        m_text += bracket;
        m_first = false;
        return *this;
    }

    const std::string &text() const { return m_text; }

private:
    // A comma before every member but the first of its object or array; none
    // between a key and its value.
    void separate()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_first && !m_text.empty())
            m_text += ',';
        m_first = false;
    }

    std::string m_text;
    bool m_first = false;
    bool m_afterKey = false;
};

// The last answer, kept until the next call so that the page can read it.
const char *answer(const Json &json)
{
    static std::string text;
    text = json.text();
    return text.c_str();
}

// The answer for fields that describe no duel: {"error"} with the input error.
const char *inputErrorAnswer()
{
    Json json;
    json.open('{');
    json.key("error").value(duel::kInputErrorText);
    return answer(json.close('}'));
}

// The odds as the odds overlay shows them: the texts, the chart's plan and
// its bars.
const char *oddsAnswer(const duel::DuelOdds &odds)
{
    Json json;
    json.open('{');
    const duel::OddsReport report = duel::reportOdds(odds);
    json.key("method").value(report.method);
    json.key("values").open('[');
    for (const std::string *value : {&report.player1Wins, &report.player2Wins,
                                     &report.bothKilled, &report.undecided, &report.expectedMoves})
        json.value(*value);
    json.close(']');
    json.key("lengths").value(report.lengths);
    json.key("legend").open('[');
    for (const std::string_view name : duel::kOutcomeLegend)
        json.value(name);
    json.close(']');

    const duel::ChartPlan &plan = report.chart;
    json.key("chart").open('{');
    json.key("lastMove").value(plan.lastMove);
    json.key("topPercent").value(plan.topPercent);
    json.key("gridLines").open('[');
    for (const duel::ChartGridLine &line : plan.gridLines) {
        json.open('{');
        json.key("percent").value(line.percent);
        json.key("label").value(line.label);
        json.close('}');
    }
    json.close(']');
    json.key("labelledMoves").open('[');
    for (const int move : plan.labelledMoves)
        json.value(move);
    json.close(']');
    json.key("bars").open('[');
    for (int move = 1; move <= plan.lastMove; ++move) {
        json.open('[');
        for (const double share : odds.lengthByOutcome[static_cast<std::size_t>(move)])
            json.value(share);
        json.close(']');
    }
    json.close(']');
    json.close('}');
    return answer(json.close('}'));
}

// The line that the odds could not be worked out.
const char *oddsFailedAnswer()
{
    Json json;
    json.open('{');
    json.key("error").value(duel::kOddsFailedText);
    return answer(json.close('}'));
}

// The odds being worked out in steps (see quorvane_odds_begin).
std::unique_ptr<duel::OddsWork> &oddsWork()
{
    static std::unique_ptr<duel::OddsWork> work;
    return work;
}

// The odds worked out in steps, once done; the work is then let go.
const char *finishedOddsAnswer()
{
    if (!oddsWork() || !oddsWork()->done())
        return oddsFailedAnswer();
    const duel::DuelOdds odds = oddsWork()->odds();
    oddsWork().reset();
    return oddsAnswer(odds);
}

// An entry's time as the page shows it: "16.12.2026 21:04", the browser's
// local time.
std::string dateText(std::int64_t time)
{
    const std::time_t seconds = static_cast<std::time_t>(time / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

// What the page keeps of an entry and shows of it: its line (the export
// file's, which the engine alone reads and writes), what its list and
// filter need, and with `whole` its texts to open it back into the form.
void entryJson(Json &json, const duel::JournalEntry &entry, bool whole)
{
    constexpr std::string_view kKinds[] = {"played", "pending", "word"};
    json.open('{');
    json.key("id").value(entry.id);
    json.key("kind").value(kKinds[static_cast<std::size_t>(entry.kind)]);
    json.key("time").value(static_cast<double>(entry.time));
    json.key("secret").value(entry.secret);
    json.key("line").value(duel::journalLine(entry));
    json.key("title").value(dateText(entry.time) + " · " + duel::journalTitle(entry));
    json.key("search").value(duel::journalSearchText(entry));
    json.key("label").value(entry.label);
    if (whole) {
        json.key("type").value(static_cast<double>(entry.duelType));
        json.key("fields").open('[');
        for (const std::string &field : entry.fields)
            json.value(field);
        json.close(']');
        for (const auto &[name, text] :
             {std::pair{"fingerprint", &entry.fingerprint}, {"word1", &entry.word1},
              {"word2", &entry.word2}, {"log1", &entry.log1}, {"log2", &entry.log2},
              {"message", &entry.message}})
            json.key(name).value(*text);
        json.key("forum").value(duel::journalForumText(entry));
        json.key("post").value(duel::journalPostText(entry));
    }
    json.close('}');
}

const char *errorAnswer(std::string_view error)
{
    Json json;
    json.open('{');
    json.key("error").value(error);
    return answer(json.close('}'));
}

} // namespace

extern "C" {

// Makes field `index` (0..7, in the engine's order) `length` bytes long and
// returns where the page writes its UTF-8 text; null for a bad index.
EMSCRIPTEN_KEEPALIVE char *quorvane_field(int index, int length)
{
    return resized(fields(), index, length);
}

// Calculates a duel of type `kind` (0 pistols, 1 cold arms, 2 mixed) from the
// fields, as "Рассчитать дуэль" does: {"log1", "log2", "message"}, with the
// input error as the message and empty logs when the fields are invalid.
EMSCRIPTEN_KEEPALIVE const char *quorvane_duel(int kind)
{
    duel::DuelReport report;
    if (const std::optional<duel::DuelSetup> setup = setupFromFields(kind))
        report = duel::runDuel(*setup, pageDice());
    else
        report.message = duel::kInputErrorText;
    Json json;
    json.open('{');
    json.key("log1").value(report.log1);
    json.key("log2").value(report.log2);
    json.key("message").value(report.message);
    return answer(json.close('}'));
}

// Which duel the fields describe, as validated numbers: {"setup": text}, the
// same text for the same duel however its numbers are written ("20", "$14"),
// or {"error"} with the input error.
EMSCRIPTEN_KEEPALIVE const char *quorvane_setup(int kind)
{
    const std::optional<duel::DuelSetup> setup = setupFromFields(kind);
    if (!setup)
        return inputErrorAnswer();
    Json json;
    json.open('{');
    std::string text = std::to_string(static_cast<int>(setup->kind));
    for (const duel::DuelistStats *player : {&setup->player1, &setup->player2}) {
        for (const std::int32_t value : {player->bp, player->firearm, player->melee, player->armour})
            text += ' ' + std::to_string(value);
    }
    json.key("setup").value(text);
    return answer(json.close('}'));
}

// The odds of the duel the fields describe, as the odds overlay shows them:
// {"error"} with the input error or the line that they could not be worked
// out; otherwise the texts, the chart's plan and its bars:
// {"method", "values": [5 texts], "lengths", "legend": [4 names],
//  "chart": {"lastMove", "topPercent", "gridLines": [{"percent", "label"}],
//            "labelledMoves": [...], "bars": [[4 shares] for moves 1..lastMove]}}
EMSCRIPTEN_KEEPALIVE const char *quorvane_odds(int kind)
{
    const std::optional<duel::DuelSetup> setup = setupFromFields(kind);
    if (!setup)
        return inputErrorAnswer();
    std::optional<duel::DuelOdds> odds;
    try {
        odds = duel::duelOdds(*setup);
    } catch (...) {
        // Out of memory, or a duel the engine cannot weigh: one plain line.
        return oddsFailedAnswer();
    }
    return oddsAnswer(*odds);
}

// The same odds in steps, so that the worker can look up between batches of
// simulated duels (and give up, when it was working them out ahead):
//
//   quorvane_odds_begin(kind)  -> quorvane_odds's answer when nothing is left
//                                 to simulate, else {"simulate": true}
//   quorvane_odds_play(b)      -> batch b's duels played and added: how many
//                                 (0: none left to play)
//   quorvane_odds_done()       -> 1 when enough were played
//   quorvane_odds_answer()     -> quorvane_odds's answer
EMSCRIPTEN_KEEPALIVE const char *quorvane_odds_begin(int kind)
{
    oddsWork().reset();
    const std::optional<duel::DuelSetup> setup = setupFromFields(kind);
    if (!setup)
        return inputErrorAnswer();
    try {
        oddsWork() = std::make_unique<duel::OddsWork>(*setup);
    } catch (...) {
        return oddsFailedAnswer();
    }
    if (oddsWork()->done())
        return finishedOddsAnswer();
    Json json;
    json.open('{');
    json.key("simulate").value(true);
    return answer(json.close('}'));
}

EMSCRIPTEN_KEEPALIVE int quorvane_odds_play(int batch)
{
    if (!oddsWork())
        return 0;
    const duel::DuelCounts counts = oddsWork()->play(batch);
    oddsWork()->add(counts);
    return static_cast<int>(counts.duels);
}

EMSCRIPTEN_KEEPALIVE int quorvane_odds_done()
{
    return oddsWork() && oddsWork()->done() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char *quorvane_odds_answer()
{
    return finishedOddsAnswer();
}

// Makes text `index` (see Text) `length` bytes long and returns where the
// page writes its UTF-8; null for a bad index.
EMSCRIPTEN_KEEPALIVE char *quorvane_text(int index, int length)
{
    return resized(texts(), index, length);
}

// A new secret from the browser's crypto.getRandomValues() for the duel of
// the fields and type `kind`: {"secret", "fingerprint", "announcement"}, or
// {"error"} when the fields describe no duel or there is no random source.
EMSCRIPTEN_KEEPALIVE const char *quorvane_new_secret(int kind)
{
    const std::optional<duel::DuelSetup> setup = setupFromFields(kind);
    duel::SystemRandomSource random;
    Json json;
    json.open('{');
    if (!setup) {
        json.key("error").value(form::kFillFieldsFirstText);
    } else if (const std::optional<duel::Secret> secret = duel::makeSecret(random)) {
        json.key("secret").value(duel::secretText(*secret));
        json.key("fingerprint").value(duel::duelFingerprint(*secret, *setup));
        json.key("announcement").value(duel::announcementLine(*secret, *setup));
    } else {
        json.key("error").value(duel::kNoRandomText);
    }
    return answer(json.close('}'));
}

// A word for a player: {"word"}, or {"error"}.
EMSCRIPTEN_KEEPALIVE const char *quorvane_suggest_word()
{
    duel::SystemRandomSource random;
    Json json;
    json.open('{');
    if (const std::optional<std::string> word = duel::suggestWord(random))
        json.key("word").value(*word);
    else
        json.key("error").value(duel::kNoRandomText);
    return answer(json.close('}'));
}

// Plays the verifiable duel of the fields, type `kind` and texts 0-3:
// {"log1", "log2", "message", "post"}, or {"error"} with the input error or
// the one line that says what is wrong with the texts.
EMSCRIPTEN_KEEPALIVE const char *quorvane_verified_duel(int kind)
{
    const std::optional<duel::DuelSetup> setup = setupFromFields(kind);
    if (!setup)
        return inputErrorAnswer();
    const auto &t = texts();
    const duel::VerifiableRead read = duel::readVerifiableDuel({t[0], t[1], t[2], t[3]}, *setup);
    Json json;
    json.open('{');
    if (!read.duel) {
        json.key("error").value(read.error);
        return answer(json.close('}'));
    }
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    json.key("log1").value(report.log1);
    json.key("log2").value(report.log2);
    json.key("message").value(report.message);
    json.key("post").value(duel::postText(*read.duel, report));
    return answer(json.close('}'));
}

// Checks the post in text 4: {"authentic": 1 or 0, "message"}. The
// journal's lines of the user's own words (text 5, one a line) add to the
// message whether the post's fingerprint and word are the ones recorded.
EMSCRIPTEN_KEEPALIVE const char *quorvane_check_post()
{
    const duel::PostCheck check = duel::checkPost(texts()[Post]);
    std::string message = check.message;
    if (check.duel) {
        std::vector<duel::JournalEntry> words;
        const std::string_view lines = texts()[Id];
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            if (auto read = duel::readJournalLine(lines.substr(start, end - start)); read.entry)
                words.push_back(std::move(*read.entry));
            start = end + 1;
        }
        if (const auto note = duel::ownWordNote(*check.duel, words, dateText))
            message += ' ' + *note;
    }
    Json json;
    json.open('{');
    json.key("authentic").value(check.authentic ? 1.0 : 0.0);
    json.key("message").value(message);
    return answer(json.close('}'));
}

// The post in text 4 cut into messages a chat takes: {"parts": [...]}.
EMSCRIPTEN_KEEPALIVE const char *quorvane_post_parts()
{
    Json json;
    json.open('{');
    json.key("parts").open('[');
    for (const std::string &part : duel::postParts(texts()[Post]))
        json.value(part);
    json.close(']');
    return answer(json.close('}'));
}

// A new journal entry of the fields and type `kind`, from texts Id to
// Message and the verifiable texts: what the page keeps of it (see
// entryJson), or {"error"}. A new played or pending duel takes a new id
// when text Id is empty; a player's word takes its fingerprint's, and needs
// a fingerprint.
EMSCRIPTEN_KEEPALIVE const char *quorvane_journal_entry(int kind)
{
    const auto &t = texts();
    constexpr std::string_view kKinds[] = {"played", "pending", "word"};
    duel::JournalEntry entry;
    const auto *found = std::find(std::begin(kKinds), std::end(kKinds), t[Kind]);
    if (found == std::end(kKinds) || kind < 0 || kind > 2)
        return errorAnswer("unknown kind");
    entry.kind = static_cast<duel::JournalKind>(found - std::begin(kKinds));
    entry.duelType = static_cast<duel::DuelKind>(kind);
    entry.fields = fields();
    entry.time = std::atoll(t[Time].c_str());
    entry.secret = t[Secret];
    entry.fingerprint = t[Fingerprint];
    entry.word1 = t[Word1];
    entry.word2 = t[Word2];
    entry.label = t[Label];
    entry.log1 = t[Log1];
    entry.log2 = t[Log2];
    entry.message = t[Message];
    entry.id = t[Id];
    if (entry.kind == duel::JournalKind::PlayerWord) {
        if (!duel::isFingerprint(entry.fingerprint))
            return errorAnswer(duel::kBadFingerprintText);
        entry.id = duel::playerWordId(entry.fingerprint, entry.word1.empty() ? 2 : 1);
    } else if (entry.id.empty()) {
        duel::SystemRandomSource random;
        const std::optional<std::string> id = duel::makeJournalId(random);
        if (!id)
            return errorAnswer(duel::kNoRandomText);
        entry.id = *id;
    }
    if (const std::optional<std::string> problem = duel::journalEntryProblem(entry))
        return errorAnswer(*problem);
    Json json;
    entryJson(json, entry, false);
    return answer(json);
}

// An entry kept by the page, its line in text 4, read whole to open it
// again (see entryJson), or {"error"}.
EMSCRIPTEN_KEEPALIVE const char *quorvane_journal_open()
{
    duel::JournalLineRead read = duel::readJournalLine(texts()[Post]);
    if (!read.entry)
        return errorAnswer(read.problem);
    Json json;
    entryJson(json, *read.entry, true);
    return answer(json);
}

// An export file in text 4, read: {"entries": [...]} (see entryJson), or
// {"error"} with the one line that says what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char *quorvane_journal_read()
{
    const duel::JournalFileRead read = duel::readJournalFile(texts()[Post]);
    if (!read.error.empty())
        return errorAnswer(read.error);
    Json json;
    json.open('{');
    json.key("entries").open('[');
    for (const duel::JournalEntry &entry : read.entries)
        entryJson(json, entry, false);
    json.close(']');
    return answer(json.close('}'));
}

// The export file of the entries whose lines are in text 4, one a line:
// {"file"}, or {"error"} when a line is not an entry's.
EMSCRIPTEN_KEEPALIVE const char *quorvane_journal_write()
{
    std::vector<duel::JournalEntry> entries;
    const std::string_view lines = texts()[Post];
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        duel::JournalLineRead read = duel::readJournalLine(lines.substr(start, end - start));
        if (!read.entry)
            return errorAnswer(read.problem);
        entries.push_back(std::move(*read.entry));
        start = end + 1;
    }
    Json json;
    json.open('{');
    json.key("file").value(duel::writeJournalFile(entries));
    return answer(json.close('}'));
}

// An import's merge: the file's entries' lines in text 4 and, in text 5,
// the lines the journal keeps under the same ids (an empty line where it
// keeps none), one a line and in the same order. {"merges": [{"merge":
// "add", "present", "played" or "conflict", "entry": what to store, for
// "add" and "played"}]}, or {"error"} when a line is not an entry's.
EMSCRIPTEN_KEEPALIVE const char *quorvane_journal_merge()
{
    const auto lines = [](std::string_view text) {
        std::vector<std::string_view> split;
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            split.push_back(text.substr(start, end - start));
            if (end == std::string_view::npos)
                return split;
            start = end + 1;
        }
    };
    const std::vector<std::string_view> incoming = lines(texts()[Post]);
    const std::vector<std::string_view> kept = lines(texts()[Id]);
    if (kept.size() != incoming.size())
        return errorAnswer("the journal's lines and the file's differ in number");
    constexpr std::string_view kMerges[] = {"add", "present", "played", "conflict"};
    Json json;
    json.open('{');
    json.key("merges").open('[');
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        duel::JournalLineRead entry = duel::readJournalLine(incoming[i]);
        if (!entry.entry)
            return errorAnswer(entry.problem);
        std::optional<duel::JournalEntry> present;
        duel::JournalMerged merged{duel::JournalMerge::Conflict, {}};
        if (!kept[i].empty()) {
            // An entry kept that cannot be read is still the journal's.
            if (duel::JournalLineRead read = duel::readJournalLine(kept[i]); read.entry)
                merged = duel::mergeJournalEntry(read.entry, *entry.entry);
        } else {
            merged = duel::mergeJournalEntry(std::nullopt, *entry.entry);
        }
        json.open('{');
        json.key("merge").value(kMerges[static_cast<std::size_t>(merged.merge)]);
        if (merged.merge == duel::JournalMerge::Add || merged.merge == duel::JournalMerge::Played) {
            json.key("entry");
            entryJson(json, merged.entry, false);
        }
        json.close('}');
    }
    json.close(']');
    return answer(json.close('}'));
}

} // extern "C"
