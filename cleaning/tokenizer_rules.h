#pragma once

#include "pageio/tokenizer_blank.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qb {

// The pieces of a browser's HTML tokenizer that decide what the sweeps take for markup, so that
// text a browser shows is never read as a tag, and a tag or a comment a browser reads whole is
// never cut short.

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a "<" followed by `after` (the bytes after it, as far as they are known) starts.
enum class TagStart {
    tag,       // a letter, "/" and a letter, "!" or "?": markup
    text,      // anything else: the "<" is text and stands as it is
    undecided, // `after` is too short to tell
};
TagStart tagStartBefore(std::string_view after);

// Finds the ">" that ends a tag, reading its attributes as a browser does: a quoted value runs
// through its closing quote, ">" included, and a quote elsewhere is an ordinary byte. Fed the
// bytes after the tag's name (or after one of its attributes), in runs of any size.
class TagEnd {
  public:
    // The index in `bytes` of the ">" that ends the tag, or npos when the tag goes on after them.
    std::size_t find(std::string_view bytes);

  private:
    enum class State : std::uint8_t { beforeName, name, afterName, beforeValue, quoted, unquoted };
    State state_ = State::beforeName;
    char quote_ = 0;
};

// Finds the end of a comment, as a browser does: fed the bytes after its "<!--", in runs of any
// size, it stops at the first "-->" or "--!>", or at the ">" of "<!-->" and "<!--->".
class CommentEnd {
  public:
    // The index in `bytes` of the ">" that ends the comment, or npos when it goes on after them.
    std::size_t find(std::string_view bytes);

  private:
    std::size_t seen_ = 0; // bytes of the comment looked at so far
    // The comment's last bytes: how many "-" it ends with (up to two), then whether a "!"
    // followed two of them.
    int dashes_ = 0;
    bool bang_ = false;
};

} // namespace qb
