#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qb {

// One attribute of a tag, as the page wrote it.
struct TagAttribute {
    std::string_view name;  // as written
    std::string_view rest;  // after the name through the end of the value: blanks, "=", blanks
                            // and the value; empty when the attribute has no value
    std::string_view value; // the value alone, quotes included
};

// Whether `name` is `lower` (a lower-case name) or its all-upper-case form: the forms in which
// the rules recognise an attribute (a mixed form such as "Href" is not).
bool isNamedInEitherCase(std::string_view name, std::string_view lower);

// The value without its quotes, and the quote (0 for a value without).
struct UnquotedValue {
    std::string_view text;
    char quote;
};
UnquotedValue unquoted(std::string_view value);

// Reads a tag's attributes one by one as a browser's tokenizer reads them. Given the rest of a
// tag after its name, through the ">" that ends it (SweepState::wholeTagRest): blanks and "/"
// stand between attributes; a name is its first byte, whatever it is, then bytes up to a blank,
// "/", "=" or ">"; a value follows "=" (blanks allowed on either side) and is quoted, through its
// closing quote, or runs up to a blank or ">".
class TagAttributes {
  public:
    explicit TagAttributes(std::string_view rest) : text_(rest) {}

    // The next attribute, or nullopt at the tag's ">".
    std::optional<TagAttribute> next();

  private:
    bool atEnd() const { return at_ >= text_.size() || text_[at_] == '>'; }
    void skipBlanks();
    std::string_view readValue();

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace qb
