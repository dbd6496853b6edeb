/*
 * Decides where markup starts and ends in page text that may arrive in runs. tagStartBefore judges
 * the bytes after a "<" and keeps nothing, while the two finders are state machines whose members
 * carry over from one find call to the next. One finder therefore serves one tag or one comment:
 * its runs go in in order, without gaps, and finding the end does not set the state back.
 */
#include "cleaning/tokenizer_rules.h"

#include <cstring>

namespace qb {

TagStart tagStartBefore(std::string_view after) {
    if (after.empty()) {
        return TagStart::undecided;
    }
    const char first = after.front();
    if (isAsciiLetter(first) || first == '!' || first == '?') {
        return TagStart::tag;
    }
    if (first != '/') {
        return TagStart::text;
    }
    if (after.size() < 2) {
        return TagStart::undecided;
    }
    return isAsciiLetter(after[1]) ? TagStart::tag : TagStart::text;
}

std::size_t TagEnd::find(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (state_) {
        case State::quoted: {
            // The rest of a quoted value is found at once.
            const void* close = std::memchr(bytes.data() + i, quote_, bytes.size() - i);
            // Without a closing quote in this run the state stays quoted, so the next run goes on
            // looking for the same quote_.
            if (close == nullptr) {
                return std::string_view::npos;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(close) - bytes.data());
            state_ = State::beforeName;
            continue;
        }
        case State::unquoted:
            if (isTokenizerBlank(c)) {
                state_ = State::beforeName;
                continue;
            }
            break;
        case State::beforeValue:
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::quoted;
                continue;
            }
            if (!isTokenizerBlank(c) && c != '>') {
                state_ = State::unquoted;
            }
            break;
        case State::beforeName:
        case State::name:
        case State::afterName:
            // A "=" where a name may begin is that name's first byte: in =a=">"> the second "="
            // starts the value, and the result is 6, not 4.
            if (c == '/') {
                state_ = State::beforeName;
            } else if (c == '=' && state_ != State::beforeName) {
                state_ = State::beforeValue;
            } else if (isTokenizerBlank(c)) {
                state_ = state_ == State::name ? State::afterName : state_;
            } else if (c != '>') {
                state_ = State::name;
            }
            break;
        }
        if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

std::size_t CommentEnd::find(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i, ++seen_) {
        const char c = bytes[i];
        // seen_ equals dashes_ only while the comment is nothing but up to two dashes: ">" ends it
        // at 0, "->" at 1. In "a-->" seen_ is 3 and the two dashes end it.
        if (c == '>' && (dashes_ == 2 || bang_ || seen_ == static_cast<std::size_t>(dashes_))) {
            // "-->", "--!>", or "<!-->" and "<!--->" at the comment's start.
            return i;
        }
        if (c == '!' && dashes_ == 2) {
            bang_ = true;
            dashes_ = 0;
            continue;
        }
        bang_ = false;
        dashes_ = c == '-' ? (dashes_ < 2 ? dashes_ + 1 : 2) : 0;
    }
    return std::string_view::npos;
}

} // namespace qb
