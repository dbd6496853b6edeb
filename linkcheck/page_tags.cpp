#include "linkcheck/page_tags.h"

#include "linkcheck/ascii_case.h"

#include <algorithm>
#include <cstring>

namespace qb {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool endsName(char c) {
    return isBlank(c) || c == '/' || c == '>';
}

// Where `needle` (lower case) first occurs in `text` from `from` on, ASCII case ignored.
std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < needle.size() && asciiLowered(text[at + i]) == needle[i]) {
            ++i;
        }
        if (i == needle.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Where a comment whose "<!--" ends just before `from` ends.
std::size_t commentEnd(std::string_view page, std::size_t from) {
    const std::string_view rest = page.substr(from);
    if (rest.starts_with(">")) {
        return from + 1;
    }
    if (rest.starts_with("->")) {
        return from + 2;
    }
    for (std::size_t at = page.find("--", from); at != std::string_view::npos;
         at = page.find("--", at + 1)) {
        const std::string_view after = page.substr(at + 2);
        if (after.starts_with(">")) {
            return at + 3;
        }
        if (after.starts_with("!>")) {
            return at + 4;
        }
    }
    return page.size();
}

// Reads one tag's attributes from `i` (just past its name) through its ">"; fills `tag` when it
// is given. Returns the position past the ">", or npos when the page ends inside the tag.
class TagReader {
  public:
    explicit TagReader(std::string_view page) : page_(page) {}

    std::size_t readAttributes(std::size_t i, RawStartTag* tag) {
        const std::size_t n = page_.size();
        for (;;) {
            while (i < n && (isBlank(page_[i]) || page_[i] == '/')) {
                ++i;
            }
            if (i >= n) {
                return std::string_view::npos;
            }
            if (page_[i] == '>') {
                return i + 1;
            }
            const std::size_t nameStart = i++; // the first character may be anything, "=" too
            while (i < n && !endsName(page_[i]) && page_[i] != '=') {
                ++i;
            }
            const std::string_view name = page_.substr(nameStart, i - nameStart);
            while (i < n && isBlank(page_[i])) {
                ++i;
            }
            if (i < n && page_[i] != '=') {
                add(tag, name, {}, i);
                continue; // "/", ">" or the next attribute's name
            }
            i = readValue(i + 1, tag, name);
            if (i == std::string_view::npos) {
                return i;
            }
        }
    }

  private:
    // Reads the value after an attribute's "="; returns where the value ends, or npos.
    std::size_t readValue(std::size_t i, RawStartTag* tag, std::string_view name) {
        const std::size_t n = page_.size();
        while (i < n && isBlank(page_[i])) {
            ++i;
        }
        if (i >= n) {
            return std::string_view::npos;
        }
        if (page_[i] == '"' || page_[i] == '\'') {
            const std::size_t close = page_.find(page_[i], i + 1);
            if (close == std::string_view::npos) {
                return close;
            }
            add(tag, name, page_.substr(i + 1, close - i - 1), i + 1);
            return close + 1;
        }
        const std::size_t start = i;
        while (i < n && !isBlank(page_[i]) && page_[i] != '>') {
            ++i;
        }
        add(tag, name, page_.substr(start, i - start), start);
        return i;
    }

    static void add(RawStartTag* tag, std::string_view name, std::string_view value,
                    std::size_t offset) {
        if (tag == nullptr) {
            return;
        }
        const bool seen =
            std::any_of(tag->attributes.begin(), tag->attributes.end(),
                        [&](const RawAttribute& a) { return sameIgnoringAsciiCase(a.name, name); });
        if (!seen) {
            tag->attributes.push_back({name, value, offset});
        }
    }

    std::string_view page_;
};

// Whether the tag `tag` ("</script") stands at `at`, followed by a blank, "/" or ">".
bool namedTagAt(std::string_view page, std::size_t at, std::string_view tag) {
    const std::size_t after = at + tag.size();
    return after < page.size() && findFolded(page.substr(0, after), tag, at) == at &&
           endsName(page[after]);
}

// Where the text of a script or style element that starts at `from` ends: just past its end
// tag; npos when none comes. In a script, an end tag inside "<!--" that follows a "<script"
// start tag there belongs to the script's text, as in a browser.
std::size_t rawTextEnd(std::string_view page, std::size_t from, const std::string& name) {
    const std::string endTag = "</" + name;
    const std::string startTag = "<" + name;
    const bool script = std::string_view(name) == "script";
    enum class State { text, escaped, doubleEscaped } state = State::text;
    // Only a "<" matters in the text; inside "<!--" a "-" too.
    for (std::size_t i = page.find('<', from); i < page.size();
         i = state == State::text ? page.find('<', i + 1) : findEither(page, '<', '-', i + 1)) {
        const std::string_view rest = page.substr(i);
        if (script && state == State::text && rest.starts_with("<!--")) {
            state = State::escaped;
            i += 3;
        } else if (state != State::text && rest.starts_with("-->")) {
            state = State::text;
            i += 2;
        } else if (state == State::escaped && namedTagAt(page, i, startTag)) {
            state = State::doubleEscaped;
        } else if (page[i] == '<' && namedTagAt(page, i, endTag)) {
            if (state != State::doubleEscaped) {
                return TagReader(page).readAttributes(i + endTag.size(), nullptr);
            }
            state = State::escaped;
        }
    }
    return std::string_view::npos;
}

class PageScan {
  public:
    PageScan(std::string_view page, StartTagVisitor& visitor) : page_(page), visitor_(visitor) {}

    void run() {
        std::size_t i = 0;
        while (i < page_.size()) {
            const void* lt = std::memchr(page_.data() + i, '<', page_.size() - i);
            if (lt == nullptr) {
                return;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(lt) - page_.data());
            i = markupEnd(i);
        }
    }

  private:
    // Where the markup at the "<" at `at` ends (at + 1 when the "<" is text); the page's size
    // when the page ends inside it.
    std::size_t markupEnd(std::size_t at) {
        const std::string_view rest = page_.substr(at);
        if (rest.starts_with("<!--")) {
            return commentEnd(page_, at + 4);
        }
        if (rest.size() < 2) {
            return page_.size();
        }
        if (isAsciiLetter(rest[1])) {
            return startTagEnd(at + 1);
        }
        if (rest[1] == '/' && rest.size() > 2 && isAsciiLetter(rest[2])) {
            return orEnd(TagReader(page_).readAttributes(nameEnd(at + 2), nullptr));
        }
        if (rest[1] == '!' || rest[1] == '?' || (rest[1] == '/' && rest.size() > 2)) {
            return orEnd(page_.find('>', at), 1);
        }
        return at + 1;
    }

    std::size_t nameEnd(std::size_t i) const {
        while (i < page_.size() && !endsName(page_[i])) {
            ++i;
        }
        return i;
    }

    std::size_t orEnd(std::size_t at, std::size_t past = 0) const {
        return at == std::string_view::npos ? page_.size() : at + past;
    }

    std::size_t startTagEnd(std::size_t nameStart) {
        const std::size_t afterName = nameEnd(nameStart);
        tag_.name.assign(page_.substr(nameStart, afterName - nameStart));
        std::transform(tag_.name.begin(), tag_.name.end(), tag_.name.begin(), asciiLowered);
        tag_.attributes.clear();
        const std::size_t end = TagReader(page_).readAttributes(afterName, &tag_);
        if (end == std::string_view::npos) {
            return page_.size();
        }
        visitor_.startTag(tag_);
        const std::string_view name = tag_.name;
        if (name == "script" || name == "style") {
            return orEnd(rawTextEnd(page_, end, tag_.name));
        }
        return end;
    }

    std::string_view page_;
    StartTagVisitor& visitor_;
    RawStartTag tag_;
};

} // namespace

bool RawAttribute::is(std::string_view lowerName) const noexcept {
    return sameIgnoringAsciiCase(name, lowerName);
}

void readStartTags(std::string_view page, StartTagVisitor& visitor) {
    PageScan(page, visitor).run();
}

} // namespace qb
