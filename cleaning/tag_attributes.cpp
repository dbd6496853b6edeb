/*
 * Splits the rest of a tag into attributes that are views of the caller's text, valid only as long
 * as that text is. Calls of next() share one position and go through the tag in order; values keep
 * their quotes until unquoted() takes them off.
 */
#include "cleaning/tag_attributes.h"

#include "cleaning/tokenizer_rules.h"

namespace qb {

// `lower` must be in lower case. For "class", both "class" and "CLASS" match; "Class" fails both
// comparisons.
bool isNamedInEitherCase(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) {
        return false;
    }
    bool same = true;
    bool upper = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = lower[i];
        same = same && name[i] == c;
        upper = upper && name[i] == (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return same || upper;
}

UnquotedValue unquoted(std::string_view value) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const char quote = value.front();
        value.remove_prefix(1);
        // A lone quote gives an empty value; without a closing quote, everything after the opening
        // one stays.
        if (!value.empty() && value.back() == quote) {
            value.remove_suffix(1);
        }
        return {value, quote};
    }
    return {value, 0};
}

void TagAttributes::skipBlanks() {
    while (at_ < text_.size() && isTokenizerBlank(text_[at_])) {
        ++at_;
    }
}

std::string_view TagAttributes::readValue() {
    const std::size_t start = at_;
    if (atEnd()) {
        return {};
    }
    const char first = text_[at_];
    if (first == '"' || first == '\'') {
        const std::size_t close = text_.find(first, at_ + 1);
        // A quote that never closes ends the value before the text's last byte, which in a whole
        // tag rest is the ">".
        at_ = close == std::string_view::npos ? text_.size() - 1 : close + 1;
        return text_.substr(start, at_ - start);
    }
    while (!atEnd() && !isTokenizerBlank(text_[at_])) {
        ++at_;
    }
    return text_.substr(start, at_ - start);
}

std::optional<TagAttribute> TagAttributes::next() {
    while (at_ < text_.size() && (isTokenizerBlank(text_[at_]) || text_[at_] == '/')) {
        ++at_;
    }
    if (atEnd()) {
        return std::nullopt;
    }
    // The first character is taken whatever it is, so even a stray "=" moves the position on.
    const std::size_t nameStart = at_++;
    while (!atEnd() && !isTokenizerBlank(text_[at_]) && text_[at_] != '/' && text_[at_] != '=') {
        ++at_;
    }
    TagAttribute attribute{text_.substr(nameStart, at_ - nameStart), {}, {}};
    const std::size_t restStart = at_;
    skipBlanks();
    if (atEnd() || text_[at_] != '=') {
        // Gives back the blanks skipped in search of "=": in `hidden id=x`, the first attribute
        // has an empty rest.
        at_ = restStart;
        return attribute;
    }
    ++at_;
    skipBlanks();
    attribute.value = readValue();
    attribute.rest = text_.substr(restStart, at_ - restStart);
    return attribute;
}

} // namespace qb
