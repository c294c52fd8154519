// Makes the web page and its style sheet from their templates and the form's
// tables, so that the page says word for word what the window says and shows
// the same colours. Run at build time under Node:
//
//   node make-page.js index.html.in index.html
//   node make-page.js style.css.in style.css
//
// The template's placeholders:
//   {{text:NAME}}         the text of the window's control NAME
//   {{name:NAME}}         what a screen reader calls it
//   {{description:NAME}}  its accessible description
//   {{input:NAME}}        a parameter field's attributes: id, value, length limit, name
//   {{parameter-fields}}  the parameter fields' ids in the engine's order, as JSON
//   {{page:NAME}}         one of the page's own texts (form/pagetext.h)
//   {{journal:NAME}}      one of the journal's texts (form/journaltext.h)
//   {{versioned:FILE}}    FILE's address with a mark of its contents, "FILE?v=…", so
//                         that no browser keeps an older copy under that address
//                         (FILE is read from the output's folder)
//   {{colour:SCHEME:NAME}} a colour of the light or dark scheme as CSS writes it:
//                         face, field, border, player1, player2, both, nobody
//   {{caption}} {{site-address}} {{odds-failed}}
//   {{verify-title}} {{verify-help}}
//   {{verify-new-secret}} {{verify-played}} {{verify-copied}} {{verify-copied-part}}
//   {{verify-copied-last-part}} {{verify-copied-whole}}
//   {{help-notes}} {{log-title}} {{log-notes}}
//   {{example-caption}} {{example-log1}} {{example-log2}}
// Every text is HTML-escaped. An unknown placeholder stops the build.

#include "duel/diceroller.h"
#include "duel/duel.h"
#include "duel/oddsreport.h"
#include "duel/validation.h"
#include "form/colours.h"
#include "form/formlayout.h"
#include "form/helptext.h"
#include "form/journaltext.h"
#include "form/pagetext.h"
#include "form/verifytext.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string escaped(std::string_view text)
{
    std::string html;
    for (const char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\'': html += "&#39;"; break;
        default: html += c;
        }
    }
    return html;
}

const form::ControlSpec *controlNamed(std::string_view name)
{
    for (const form::ControlSpec &control : form::kMainControls) {
        if (control.name == name)
            return &control;
    }
    return nullptr;
}

const form::AccessibleText *accessibleTextOf(std::string_view name)
{
    for (const form::AccessibleText &entry : form::kAccessibleTexts) {
        if (entry.control == name)
            return &entry;
    }
    return nullptr;
}

// The worked example's logs, played by the engine with its dice.
duel::DuelReport playExample()
{
    duel::ReplayClock clock({});
    for (const auto &[die1, die2] : form::kExampleDice)
        clock.pushDice(die1, die2);
    duel::DiceRoller dice(clock);
    const auto &f = form::kExampleFields;
    const duel::DuelFieldTexts texts{
        {std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3])},
        {std::string(f[4]), std::string(f[5]), std::string(f[6]), std::string(f[7])}};
    return duel::runDuel(*duel::validateDuel(texts, duel::DuelKind::Mixed), dice);
}

// The worked example, played once.
const duel::DuelReport &exampleDuel()
{
    static const duel::DuelReport report = playExample();
    return report;
}

// The attributes of a parameter field: its id and name, the window's
// starting text, its length limit (as the window's), what a screen reader
// calls it, and the digits keyboard on phones (the page offers letters and
// signs at a tap, for hexadecimal numbers and signs), with nothing corrected
// or capitalised; Enter calculates.
std::optional<std::string> inputAttributes(const form::ControlSpec &field)
{
    const form::AccessibleText *accessible = accessibleTextOf(field.name);
    if (field.kind != form::ControlKind::Edit || !accessible)
        return std::nullopt;
    const std::string id = escaped(field.name);
    std::string attributes = "id=\"" + id + "\" name=\"" + id + "\" type=\"text\" value=\""
                             + escaped(field.text) + "\"";
    if (field.maxLength != form::kNoLengthLimit)
        attributes += " maxlength=\"" + std::to_string(field.maxLength) + "\"";
    attributes += " aria-label=\"" + escaped(accessible->name) + "\"";
    attributes += " inputmode=\"numeric\" autocomplete=\"off\" autocapitalize=\"off\""
                  " autocorrect=\"off\" spellcheck=\"false\" enterkeyhint=\"go\"";
    return attributes;
}

// A colour of the form's table: "light:face", "dark:player1" and so on.
std::optional<std::string> colour(std::string_view name)
{
    const std::size_t colon = name.find(':');
    const std::string_view scheme = name.substr(0, colon);
    if (colon == std::string_view::npos || (scheme != "light" && scheme != "dark"))
        return std::nullopt;
    const form::SchemeColours &set =
        form::colours(scheme == "dark" ? form::Scheme::Dark : form::Scheme::Light);
    const std::string_view what = name.substr(colon + 1);
    constexpr std::string_view kOutcomes[] = {"player1", "player2", "both", "nobody"};
    for (std::size_t outcome = 0; outcome < std::size(kOutcomes); ++outcome) {
        if (what == kOutcomes[outcome])
            return form::cssColour(set.outcomes[outcome]);
    }
    if (what == "face")
        return form::cssColour(set.face);
    if (what == "field")
        return form::cssColour(set.field);
    if (what == "border")
        return form::cssColour(set.border);
    return std::nullopt;
}

// The folder the page is written to, where the files it links to are.
std::string &outputFolder()
{
    static std::string folder;
    return folder;
}

// FILE?v= and 16 hexadecimal digits of FNV-1a over its contents: a mark that
// changes with them (for no browser's caches to mix versions; nothing rests
// on it being hard to forge), or nothing when the file cannot be read.
std::optional<std::string> versioned(std::string_view file)
{
    std::ifstream in(outputFolder() + std::string(file), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::istreambuf_iterator<char> c(in), end; c != end; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001b3u;
    char mark[17];
    std::snprintf(mark, sizeof mark, "%016llx", static_cast<unsigned long long>(hash));
    return escaped(file) + "?v=" + mark;
}

// Each text as a paragraph of its own.
std::string paragraphs(std::span<const std::string_view> texts)
{
    std::string html;
    for (const std::string_view text : texts)
        html += "<p>" + escaped(text) + "</p>\n";
    return html;
}

std::optional<std::string> expand(std::string_view placeholder)
{
    const std::size_t colon = placeholder.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view what = placeholder.substr(0, colon);
        const std::string_view name = placeholder.substr(colon + 1);
        if (what == "colour")
            return colour(name);
        if (what == "versioned")
            return versioned(name);
        if (what == "page") {
            const std::string_view text = form::pageText(name);
            return text.empty() ? std::nullopt : std::optional(escaped(text));
        }
        if (what == "journal") {
            for (const form::JournalText &entry : form::kJournalTexts) {
                if (entry.name == name)
                    return escaped(entry.text);
            }
            return std::nullopt;
        }
        const form::ControlSpec *control = controlNamed(name);
        const form::AccessibleText *accessible = accessibleTextOf(name);
        if (what == "text" && control)
            return escaped(control->text);
        if (what == "name" && accessible)
            return escaped(accessible->name);
        if (what == "description" && accessible && !accessible->description.empty())
            return escaped(accessible->description);
        if (what == "input" && control)
            return inputAttributes(*control);
        return std::nullopt;
    }

    if (placeholder == "verify-title")
        return escaped(form::kVerifiableTitle);
    if (placeholder == "verify-help")
        return paragraphs(form::kVerifiableSteps) + paragraphs({&form::kVerifiableLimits, 1});
    if (placeholder == "verify-new-secret")
        return escaped(form::kNewSecretText);
    if (placeholder == "verify-played")
        return escaped(form::kVerifiedPlayedText);
    if (placeholder == "verify-secret-reused")
        return escaped(form::kSecretReusedText);
    if (placeholder == "verify-copied")
        return escaped(form::kCopiedText);
    if (placeholder == "verify-copied-part")
        return escaped(form::kCopiedPartText);
    if (placeholder == "verify-copied-last-part")
        return escaped(form::kCopiedLastPartText);
    if (placeholder == "verify-copied-whole")
        return escaped(form::kCopiedWholeText);
    if (placeholder == "odds-failed")
        return escaped(duel::kOddsFailedText);
    if (placeholder == "caption")
        return escaped(form::kWindowCaption);
    if (placeholder == "site-address")
        return escaped(form::kSiteAddress);
    if (placeholder == "parameter-fields") {
        std::string ids = "[";
        for (const std::string_view id : form::kParameterFields)
            ids += (ids.size() > 1 ? ",&quot;" : "&quot;") + escaped(id) + "&quot;";
        return ids + "]";
    }
    if (placeholder == "help-notes")
        return paragraphs(form::kHelpNotes);
    if (placeholder == "log-title")
        return escaped(form::kLogReadingTitle);
    if (placeholder == "log-notes") {
        std::string notes;
        for (const form::LogEntryNote &note : form::kLogEntryNotes) {
            notes += "<dt>" + escaped(note.entry) + "</dt><dd>— " + escaped(note.meaning)
                     + "</dd>\n";
        }
        return notes;
    }
    if (placeholder == "example-caption") {
        // The example's fields, player by player, in place of %1 and %2.
        std::string caption(form::pageText("exampleCaption"));
        for (int player = 0; player < 2; ++player) {
            std::string numbers;
            for (int i = 0; i < 4; ++i)
                numbers += (i ? ", " : "") + std::string(form::kExampleFields[player * 4 + i]);
            const std::string marker = "%" + std::to_string(player + 1);
            caption.replace(caption.find(marker), marker.size(), numbers);
        }
        return escaped(caption);
    }
    if (placeholder == "example-log1")
        return escaped(exampleDuel().log1);
    if (placeholder == "example-log2")
        return escaped(exampleDuel().log2);
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: make-page TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    const std::string output = argv[2];
    outputFolder() = output.substr(0, output.find_last_of('/') + 1);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "make-page: cannot read %s\n", argv[1]);
        return 1;
    }

    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = page.find("{{", at);
        if (open == std::string::npos)
            break;
        const std::size_t close = page.find("}}", open);
        if (close == std::string::npos) {
            std::fprintf(stderr, "make-page: unclosed placeholder in %s\n", argv[1]);
            return 1;
        }
        const std::string_view placeholder(page.data() + open + 2, close - open - 2);
        const std::optional<std::string> text = expand(placeholder);
        if (!text) {
            std::fprintf(stderr, "make-page: unknown placeholder {{%.*s}}\n",
                         static_cast<int>(placeholder.size()), placeholder.data());
            return 1;
        }
        out.append(page, at, open - at);
        out += *text;
        at = close + 2;
    }
    out.append(page, at);

    std::ofstream file(argv[2], std::ios::binary);
    file << out;
    if (!file.flush()) {
        std::fprintf(stderr, "make-page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
