#pragma once

// The check of verifiable duels as readers paste them from a forum: a
// thread from the keeper's first post down, a result post alone, or a whole
// page with several duels, however the forum showed it.
//
// The reader finds announcements, logs and result lines by their shape, not
// by whole lines: lines may come joined into one paragraph or wrapped at any
// width, quoted with "> " at any depth, split into messages with a poster's
// name and time between, spaced with any Unicode space, cut by invisible
// break marks inside long tokens, or wrapped in BBCode or Markdown markup.
//
// Every result (two logs and its result line) is judged against the
// announcement that carries its fingerprint:
//   - its logs must be the duel played again;
//   - the announcement must stand above it, in its format, with its duel;
//   - with no such announcement, anything announcement-shaped in the paste
//     makes it fail; only a result pasted truly alone is left to the
//     reader to compare with the thread;
//   - a later result that reveals an already revealed secret with other
//     words is a replay;
//   - a result of an earlier format whose words hold a character the
//     current format refuses fails.
// Announcements left without a result and logs that no result vouches for
// are named.
//
//   PostCheck check = checkPost(thread);
//   show(check.message);
//
// Or, for a paste read in pieces, in memory that does not grow with it:
//   PostReader reader;
//   while (read(chunk)) reader.read(chunk);
//   PostCheck check = reader.finish();

#include "verifiable.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duel {

// What the check says of one result in the paste.
struct ResultCheck {
    bool authentic = false;
    std::string message; // one line
    std::optional<VerifiableDuel> duel;
};

// What the check says of a paste: authentic when it holds at least one
// result and every result in it is authentic. The message is each result's
// line (numbered when there are several), then one line for each thing
// named; `duel` is the first result's duel.
struct PostCheck {
    bool authentic = false;
    std::string message;
    std::optional<VerifiableDuel> duel;
    std::vector<ResultCheck> results;
};

// Reads a paste in pieces of any size, split anywhere.
class PostReader {
public:
    PostReader();
    ~PostReader();
    PostReader(const PostReader &) = delete;
    PostReader &operator=(const PostReader &) = delete;

    // Takes the next piece of the paste.
    void read(std::string_view piece);

    // What the whole paste holds; the reader is spent afterwards.
    PostCheck finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Checks a whole paste at once.
PostCheck checkPost(std::string_view post);

} // namespace duel
