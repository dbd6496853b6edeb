#include "cleaning/attribute_search.h"

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace qb {

namespace {

// Bytes up to 32 separate attributes. The end mark is one of them by value, so the loops that
// skip blanks look for it first.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The bytes that end a name (a blank, "=" or ">") and those that end a value without quotes (a
// blank or ">"), looked up once per byte. The end mark is a blank here too.
struct ByteClasses {
    std::array<bool, 256> endsName{};
    std::array<bool, 256> endsValue{};
};
constexpr ByteClasses kBytes = [] {
    ByteClasses classes;
    for (std::size_t b = 0; b <= 32; ++b) {
        classes.endsName[b] = classes.endsValue[b] = true;
    }
    classes.endsName['='] = true;
    classes.endsName['>'] = classes.endsValue['>'] = true;
    return classes;
}();

bool endsName(char c) {
    return kBytes.endsName[static_cast<unsigned char>(c)];
}
bool endsValue(char c) {
    return kBytes.endsValue[static_cast<unsigned char>(c)];
}

// The rest of a tag whose ">" is among the reader's buffered bytes, read in place. `text` ends
// with that ">", which stops every loop of the search, so the end of the input is never met.
class BufferedTag {
  public:
    // A name read and what follows it are one run of the page's bytes.
    static constexpr bool kInPlace = true;

    explicit BufferedTag(std::string_view text) : text_(text) {}
    char peek() const { return text_[at_]; }
    void step() { ++at_; }
    std::size_t readCount() const { return at_; }

    // Steps over a name and returns it.
    std::string_view readName() {
        const std::size_t start = at_;
        while (!endsName(text_[at_])) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    // Steps over a quoted value's bytes after its opening quote, up to its closing quote or the
    // tag's ">", whichever comes first; returns that byte. The text's only ">" is its last byte.
    char skipQuoted(char quote) {
        at_ = std::min(text_.find(quote, at_ + 1), text_.size() - 1);
        return text_[at_];
    }

    // The bytes read from here on are what textSinceMark() gives.
    void mark() { mark_ = at_; }
    std::string_view textSinceMark() const { return text_.substr(mark_, at_ - mark_); }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t mark_ = 0;
};

// The longest name a search over the reader can tell apart from longer ones.
constexpr std::size_t kLongestName = 16;
static_assert(kLongestKeptName <= kLongestName);

// The rest of a tag read from the reader byte by byte; peek gives the end mark at the end of the
// input.
class StreamedTag {
  public:
    static constexpr bool kInPlace = false;

    explicit StreamedTag(TextReader& in) : in_(in) {}
    char peek() { return in_.atEnd() ? kEndMark : in_.buffered().front(); }
    void step() {
        if (marked_) {
            sinceMark_.push_back(in_.buffered().front());
        }
        in_.consume(1);
    }

    // Steps over a name and returns its first kLongestName + 1 bytes: enough to tell it from
    // every name of up to kLongestName bytes, without holding a long one whole.
    std::string_view readName() {
        marked_ = false;
        std::size_t length = 0;
        for (char c = peek(); !endsName(c); c = peek()) {
            if (length < name_.size()) {
                name_[length++] = c;
            }
            step();
        }
        return std::string_view(name_.data(), length);
    }

    // Steps over a quoted value's bytes after its opening quote, up to its closing quote, a ">"
    // or the end of the input; returns the byte it stopped at (the end mark at the end).
    char skipQuoted(char quote) {
        char c = 0;
        do {
            step();
            c = peek();
        } while (c != quote && c != '>' && c != kEndMark);
        return c;
    }

    // The bytes read from here on (up to the next name) are what textSinceMark() gives.
    void mark() {
        sinceMark_.clear();
        marked_ = true;
    }
    std::string_view textSinceMark() const { return sinceMark_; }

  private:
    TextReader& in_;
    std::array<char, kLongestName + 1> name_{};
    std::string sinceMark_;
    bool marked_ = false;
};

// Steps over blanks from `c`, the byte at hand; returns the first byte that is not one.
template <typename Tag> char skipBlanks(Tag& tag, char c) {
    while (c != kEndMark && isBlank(c)) {
        tag.step();
        c = tag.peek();
    }
    return c;
}

// Steps over an attribute's value, which starts at `c`: a quoted value through its closing quote,
// any other up to a blank or ">". A ">" ends a quoted value too, being the tag's end. Returns the
// byte after the value.
template <typename Tag> char skipValue(Tag& tag, char c) {
    if (c == '"' || c == '\'') {
        const char quote = c;
        c = tag.skipQuoted(quote);
        if (c == quote) {
            tag.step();
            c = tag.peek();
        }
        return c;
    }
    while (!endsValue(c)) {
        tag.step();
        c = tag.peek();
    }
    return c;
}

// The value in `rest`, what follows an attribute's name: after "=" and the blanks around it,
// quotes included; empty when there is none.
std::string_view valueIn(std::string_view rest) {
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    rest.remove_prefix(equals + 1);
    while (!rest.empty() && isBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    return rest;
}

char loweredByte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Writes a kept attribute: a space, its name in lower case and `rest`, what followed the name
// through the end of its value ("=" and the value, with any blanks around "="). Tells the
// listener.
void keep(const AttributeKeeping& keeping, std::string_view name, std::string_view rest,
          bool inPlace) {
    std::array<char, kLongestKeptName> lower{};
    bool lowered = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        lower[i] = loweredByte(name[i]);
        lowered = lowered && lower[i] == name[i];
    }
    const std::string_view lowerName(lower.data(), name.size());
    if (keeping.out != nullptr) {
        keeping.out->writeByte(' ');
        // Read in place, a name already in lower case and what follows it are one run.
        if (inPlace && lowered) {
            keeping.out->writeBytes(std::string_view(name.data(), name.size() + rest.size()));
        } else {
            keeping.out->writeBytes(lowerName);
            keeping.out->writeBytes(rest);
        }
    }
    if (keeping.listener != nullptr) {
        keeping.listener->kept(lowerName, rest, valueIn(rest));
    }
}

// Whether a browser reads `text`, what follows an attribute's name through the byte after it, as
// this search does. Bytes below 32 other than tab, LF, FF and CR separate attributes here but
// not in a browser, which would then see another name or value, and perhaps a quote it reads on
// past the tag: such an attribute is dropped, as every attribute the rules do not keep.
bool readsAlike(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && c != '\t' && c != '\n' && c != '\f' && c != '\r') {
            return false;
        }
    }
    return true;
}

// Whether `rest`, what followed a name up to where the input ended, ends inside a quoted value.
bool endsInsideQuotes(std::string_view rest) {
    const std::string_view value = valueIn(rest);
    if (value.empty() || (value.front() != '"' && value.front() != '\'')) {
        return false;
    }
    return value.size() < 2 || value.back() != value.front();
}

// The search itself, the same over buffered bytes and over the reader.
template <typename Tag>
AttributeSearch searchAttributes(Tag& tag, std::string_view first, std::string_view second,
                                 const AttributeKeeping& keeping) {
    char c = tag.peek();
    for (;;) {
        c = skipBlanks(tag, c);
        if (c == kEndMark) {
            return AttributeSearch::pageEnd;
        }
        if (c == '>') {
            tag.step();
            return AttributeSearch::tagEnd;
        }
        const std::string_view name = tag.readName();
        if (!first.empty() && isNamedInEitherCase(name, first)) {
            return AttributeSearch::first;
        }
        if (!second.empty() && isNamedInEitherCase(name, second)) {
            return AttributeSearch::second;
        }
        const bool kept = isKeptAttribute(keeping.set, name);
        if (kept) {
            tag.mark();
        }
        c = skipBlanks(tag, tag.peek());
        std::size_t restLength = 0; // of what follows the name, up to the end of its value
        if (c == '=') {
            tag.step();
            c = skipValue(tag, skipBlanks(tag, tag.peek()));
            restLength = kept ? tag.textSinceMark().size() : 0;
        }
        if (kept && !(c == kEndMark && endsInsideQuotes(tag.textSinceMark())) &&
            readsAlike(tag.textSinceMark()) &&
            (c == kEndMark || readsAlike(std::string_view(&c, 1)))) {
            keep(keeping, name, tag.textSinceMark().substr(0, restLength), Tag::kInPlace);
        }
    }
}

AttributeSearch searchEitherWay(TextReader& in, std::string_view first, std::string_view second,
                                const AttributeKeeping& keeping) {
    // Nearly always the whole tag is buffered: it is then read in place and consumed at once.
    const std::string_view ahead = in.buffered();
    if (const std::size_t tagEnd = ahead.find('>'); tagEnd != std::string_view::npos) {
        BufferedTag tag(ahead.substr(0, tagEnd + 1));
        const AttributeSearch result = searchAttributes(tag, first, second, keeping);
        in.consume(tag.readCount());
        return result;
    }
    if (first.size() > kLongestName || second.size() > kLongestName) {
        throw std::invalid_argument("attribute name too long to search for");
    }
    StreamedTag tag(in);
    return searchAttributes(tag, first, second, keeping);
}

} // namespace

AttributeSearch findAttribute(TextReader& in, std::string_view first, std::string_view second,
                              const AttributeKeeping& keeping) {
    return searchEitherWay(in, first, second, keeping);
}

AttributeSearch keepAttributesToTagEnd(TextReader& in, const AttributeKeeping& keeping) {
    return searchEitherWay(in, {}, {}, keeping);
}

} // namespace qb
