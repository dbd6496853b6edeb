#include "cleaning/attribute_search.h"
#include "cleaning/element_rules.h"
#include "cleaning/link_report.h"
#include "cleaning/sweep_state.h"

namespace qb {

namespace {

// How the copy of an attribute's value ended.
enum class ValueEnd { secondQuote, tagEnd, pageEnd };

// Where the copy of a value ends in `text`: just after its second double quote or its ">", or
// npos when neither is there.
std::size_t valueCopyLength(std::string_view text) {
    // A plain loop: find_first_of looks each byte up in the set with a call of its own.
    bool afterQuote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '>' || (text[i] == '"' && afterQuote)) {
            return i + 1;
        }
        afterQuote = afterQuote || text[i] == '"';
    }
    return std::string_view::npos;
}

// Copies the value after an attribute's name up to and including its second double quote, or
// through the tag's ">", or to the end of the page. `quoted` gets the part between the two quotes,
// both included, when there were two.
ValueEnd copyValue(SweepState& s, std::string& quoted) {
    const std::string_view ahead = s.in.buffered();
    if (const std::size_t length = valueCopyLength(ahead); length != std::string_view::npos) {
        const std::string_view copied = ahead.substr(0, length);
        s.out.writeBytes(copied);
        s.in.consume(length);
        s.current = copied.back();
        if (s.current == '>') {
            return ValueEnd::tagEnd;
        }
        quoted.assign(copied.substr(copied.find('"')));
        return ValueEnd::secondQuote;
    }
    int quotes = 0;
    do {
        if (quotes == 1) {
            quoted.push_back(s.current);
        }
        s.current = s.in.readChar();
        if (s.current == kEndMark) {
            return ValueEnd::pageEnd;
        }
        s.out.writeByte(s.current);
        if (s.current == '"' && ++quotes == 2) {
            quoted.push_back(s.current);
        }
    } while (quotes < 2 && s.current != '>');
    return quotes == 2 ? ValueEnd::secondQuote : ValueEnd::tagEnd;
}

// Lists a quoted link value (both quotes included) in the report, asking the prober whether the
// link answers. Only a quoted value gets a line, so only such a value is worth a request; the
// probe is asked for the value without its quotes.
void reportLink(SweepState& s, std::string_view linkValue) {
    std::optional<std::shared_future<bool>> answer;
    if (s.prober != nullptr) {
        answer = s.prober->probe(linkValue.substr(1, linkValue.size() - 2), s.pageFolder);
    }
    s.report->writeLink(linkValue, std::move(answer));
}

// Lists the href and name values an anchor keeps after the one its rule copies, as that one is
// listed: a value in double quotes gets a line, any other none.
class LaterLinks : public KeptAttributeListener {
  public:
    explicit LaterLinks(SweepState& s) : s_(s) {}
    void kept(std::string_view name, std::string_view /*rest*/, std::string_view value) override {
        if ((name == "href" || name == "name") && value.size() >= 2 && value.front() == '"' &&
            value.back() == '"') {
            reportLink(s_, value);
        }
    }

  private:
    SweepState& s_;
};

} // namespace

void imageRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars("img>");
        return;
    }
    s.out.writeChars("img");
    const AttributeKeeping keeping{KeptSet::image, &s.out};
    const AttributeSearch found = findAttribute(s.in, "src", {}, keeping);
    if (found == AttributeSearch::pageEnd) {
        return;
    }
    if (found == AttributeSearch::tagEnd) {
        s.out.writeByte('>');
        return;
    }
    s.out.writeChars(" src");
    std::string quoted;
    if (copyValue(s, quoted) == ValueEnd::secondQuote) {
        s.keepThroughTagEnd(keeping);
    }
}

void anchorRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars("a>");
        return;
    }
    s.out.writeByte('a');
    LaterLinks laterLinks(s);
    const AttributeKeeping keeping{KeptSet::anchor, &s.out,
                                   s.report != nullptr ? &laterLinks : nullptr};
    // The first href or name is copied as the rule always has (through the value's second
    // double quote, or through the tag's end when the value has none); the other attributes
    // kept come out as the page wrote them.
    const AttributeSearch found = findAttribute(s.in, "href", "name", keeping);
    if (found == AttributeSearch::pageEnd) {
        return;
    }
    if (found == AttributeSearch::tagEnd) {
        s.out.writeByte('>');
        return;
    }
    s.out.writeChars(found == AttributeSearch::first ? " href" : " name");

    // The link value collected is the quoted part, both quotes included.
    std::string linkValue;
    const ValueEnd end = copyValue(s, linkValue);
    if (end != ValueEnd::secondQuote) {
        return;
    }
    if (s.report != nullptr) {
        reportLink(s, linkValue);
    }
    s.keepThroughTagEnd(keeping);
}

} // namespace qb
