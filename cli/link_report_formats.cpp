/*
 * Writes the result of a link check as text, JSON, CSV, JUnit XML or Markdown. writeLinkReport
 * finds the format's row in kFormats and calls its writer; the same table supplies the names a
 * user may give. The writers go through the broken links in the order of the result and share
 * breakageReason for the wording, while names, links and reasons pass through the escaping of the
 * format where it has one. The JUnit writer also needs the broken links and the unread pages in
 * ascending page order.
 */
#include "cli/link_report_formats.h"

#include "cli/run_report.h"

#include <algorithm>
#include <span>

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDash = " \u2014 "; // between a link and its reason
constexpr char kHexDigits[] = "0123456789abcdef";

// "\xcf", "\udccf": `prefix` and the byte in two hex digits.
std::string escapedByte(std::string_view prefix, unsigned char byte) {
    std::string escape(prefix);
    escape += kHexDigits[byte >> 4];
    escape += kHexDigits[byte & 0xf];
    return escape;
}

bool inRange(std::string_view text, std::size_t at, unsigned char low, unsigned char high) {
    // A position past the end counts as out of range, so a sequence cut off by the end of the text
    // is found invalid without reading beyond it.
    if (at >= text.size()) {
        return false;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

// The length of the UTF-8 sequence that starts at `at`, or 0 when the byte there does not start
// a valid one (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // `at` must lie inside the text; forEachCharacter's loop condition sees to that.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    std::size_t length = 0;
    // Lead bytes c0 and c1 are left out, because they could only spell values below 0x80 in two
    // bytes, an overlong form.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After e0 the second byte starts at a0, which makes U+0800 the smallest value of three
        // bytes. After ed it ends at 9f, so the largest is U+D7FF, just below the surrogates.
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // In the same way f0 90 starts at U+10000, the first value that needs four bytes, and f4
        // 8f ends at U+10FFFF.
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    } else {
        return 0;
    }
    // Only the second byte has a narrowed range; the later ones may be any continuation byte.
    if (!inRange(text, at + 1, low, high)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!inRange(text, at + i, 0x80, 0xbf)) {
            return 0;
        }
    }
    return length;
}

// Copies `text` to `out`: each valid UTF-8 sequence through `character` (which is given it), each
// byte that is not part of one through `invalid`.
template <typename Character, typename Invalid>
void forEachCharacter(std::string_view text, Character character, Invalid invalid) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            invalid(static_cast<unsigned char>(text[at]));
            // Moves on by a single byte, so that a valid character right after a broken sequence
            // is kept. In e2 82 41, e2 and 82 each go to `invalid`, and 41 is passed on as "A".
            ++at;
        } else {
            character(text.substr(at, length));
            at += length;
        }
    }
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    forEachCharacter(
        text,
        [&quoted](std::string_view character) {
            const char c = character.front();
            // Looking at the first byte is enough: a longer sequence starts with a byte of c2 or
            // higher, which matches none of the cases.
            switch (c) {
            case '"':
                quoted += "\\\"";
                return;
            case '\\':
                quoted += "\\\\";
                return;
            case '\n':
                quoted += "\\n";
                return;
            case '\r':
                quoted += "\\r";
                return;
            case '\t':
                quoted += "\\t";
                return;
            default:
                break;
            }
            // The cast matters where char is signed: the lead byte of "é" would be negative, pass
            // as a control character and be escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                quoted += escapedByte("\\u00", static_cast<unsigned char>(c));
            } else {
                quoted += character;
            }
        },
        [&quoted](unsigned char byte) { quoted += escapedByte("\\udc", byte); });
    return quoted + '"';
}

// For an attribute's value between double quotes, or an element's text.
std::string xmlText(std::string_view text) {
    std::string escaped;
    forEachCharacter(
        text,
        [&escaped](std::string_view character) {
            const char c = character.front();
            switch (c) {
            case '&':
                escaped += "&amp;";
                return;
            case '<':
                escaped += "&lt;";
                return;
            case '>':
                escaped += "&gt;";
                return;
            case '"':
                escaped += "&quot;";
                return;
            case '\t':
            case '\n':
            case '\r':
                // As references, so that an attribute's value keeps them.
                escaped += "&#" + std::to_string(static_cast<int>(c)) + ';';
                return;
            default:
                break;
            }
            // XML 1.0 allows no other control character, not even as a reference, so byte 1 is
            // written as the four visible characters \x01.
            if (static_cast<unsigned char>(c) < 0x20) {
                escaped += escapedByte("\\x", static_cast<unsigned char>(c));
            } else {
                escaped += character;
            }
        },
        [&escaped](unsigned char byte) { escaped += escapedByte("\\x", byte); });
    return escaped;
}

// A field of RFC 4180: quoted, its quotes doubled, when it holds a comma, a quote or a line break.
std::string csvField(std::string_view text) {
    // The field a,"b" holds a comma and quotes, so it becomes "a,""b""". A field without any of
    // the four characters is returned unchanged.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// A table cell: the characters Markdown would take for markup or for the cell's end escaped with
// a backslash, control characters (a line break would end the row) as references.
std::string markdownCell(std::string_view text) {
    // The ampersand is in the list so that a link that itself contains "&#10;" is shown as written
    // and not read as a reference. The backslash is there so that one in the text does not escape
    // what follows it.
    constexpr std::string_view kMarkup = "\\|`*_[]<>&~";
    std::string cell;
    // Going byte by byte does not split characters: all the markup is ASCII, and the bytes of a
    // longer UTF-8 sequence are 80 or higher.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            cell += "&#" + std::to_string(static_cast<int>(c)) + ';';
            continue;
        }
        if (kMarkup.find(c) != std::string_view::npos) {
            cell += '\\';
        }
        cell += c;
    }
    return cell;
}

// For an HTTP error the final address is added only if there is one: "HTTP 404" stands alone when
// it is empty.
std::string webReason(const WebAnswer& answer) {
    switch (answer.outcome) {
    case WebAnswer::Outcome::ok:
        return "answered";
    case WebAnswer::Outcome::httpError:
        return "HTTP " + std::to_string(answer.status) +
               (answer.finalAddress.empty() ? "" : " after redirect to " + answer.finalAddress);
    case WebAnswer::Outcome::tooManyRedirects:
        return "too many redirects";
    case WebAnswer::Outcome::timedOut:
        return "timed out";
    case WebAnswer::Outcome::failed:
        break;
    }
    // The detail is optional, so the colon is written only together with it.
    return answer.detail.empty() ? "cannot connect" : "cannot connect: " + answer.detail;
}

// The kind of breakage alone, for JUnit's failure type.
std::string_view breakageKind(Breakage breakage) {
    // These are fixed words without a link's details, so that the type in a JUnit report is the
    // same for every breakage of one kind.
    switch (breakage) {
    case Breakage::missingFile:
        return "missing file";
    case Breakage::missingFragment:
        return "missing fragment";
    case Breakage::caseDiffers:
        return "case differs";
    case Breakage::web:
        break;
    }
    return "web link";
}

std::string pageName(const CheckReport& report, std::size_t page) {
    // An index without a name gives an empty string instead of a read past the end of the list.
    return page < report.pageNames.size() ? report.pageNames[page].string() : std::string();
}

std::string summaryOf(const LinkCheckResult& result) {
    return linkCountsLine(result.pages, result.links, result.broken.size(), result.unread.size());
}

// "3:10: b.htm — missing file".
std::string placedLink(const BrokenLink& link) {
    return std::to_string(link.line) + ':' + std::to_string(link.column) + ": " + link.link +
           std::string(kDash) + breakageReason(link);
}

void writeText(std::ostream& out, const CheckReport& report) {
    for (const BrokenLink& link : report.result.broken) {
        out << pageName(report, link.page) << ':' << placedLink(link) << '\n';
    }
    // The summary comes last and is written even when no link is broken.
    out << summaryOf(report.result) << '\n';
}

void writeJson(std::ostream& out, const CheckReport& report) {
    const LinkCheckResult& result = report.result;
    out << "{\"pages\": " << result.pages << ", \"links\": " << result.links << ", \"broken\": [";
    // The separator goes before each entry and changes after the first, so no comma is left at the
    // end. With no broken links the list closes on the same line, as [].
    const char* separator = "\n";
    for (const BrokenLink& link : result.broken) {
        out << separator << "  {\"page\": " << jsonString(pageName(report, link.page))
            << ", \"line\": " << link.line << ", \"column\": " << link.column
            << ", \"link\": " << jsonString(link.link)
            << ", \"reason\": " << jsonString(breakageReason(link)) << '}';
        separator = ",\n";
    }
    out << (result.broken.empty() ? "" : "\n") << "]}\n";
}

void writeCsv(std::ostream& out, const CheckReport& report) {
    // The header is written even with no broken links. Rows end in a carriage return and a line
    // feed, as RFC 4180 has it, and there is no summary line, which a reader would take for a
    // record.
    out << "page,line,column,link,reason\r\n";
    for (const BrokenLink& link : report.result.broken) {
        out << csvField(pageName(report, link.page)) << ',' << link.line << ',' << link.column
            << ',' << csvField(link.link) << ',' << csvField(breakageReason(link)) << "\r\n";
    }
}

// One test case: the page read, with one failure that lists its broken links (JUnit readers take
// a single failure per test case), or not read, with its error.
void writeTestCase(std::ostream& out, const std::string& page, std::span<const BrokenLink> broken,
                   const std::string* unreadReason) {
    out << "    <testcase classname=\"links\" name=\"" << xmlText(page) << '"';
    // An element without children is how JUnit marks a passed test.
    if (broken.empty() && unreadReason == nullptr) {
        out << "/>\n";
        return;
    }
    out << ">\n";
    if (unreadReason != nullptr) {
        out << "      <error message=\"" << xmlText(*unreadReason) << "\"/>\n";
    }
    if (!broken.empty()) {
        // The type names the kind only if all the links agree: two missing files give "missing
        // file", a missing file and a differing case give "broken links". The test for an empty
        // list above is what allows front() here.
        const bool oneKind = std::all_of(broken.begin(), broken.end(), [&](const BrokenLink& link) {
            return link.breakage == broken.front().breakage;
        });
        out << "      <failure type=\""
            << (oneKind ? breakageKind(broken.front().breakage) : "broken links") << "\" message=\""
            << broken.size() << " broken link" << (broken.size() == 1 ? "" : "s") << "\">";
        // The links are the element's text, one to a line, with position and reason.
        for (const BrokenLink& link : broken) {
            out << xmlText(placedLink(link)) << '\n';
        }
        out << "</failure>\n";
    }
    out << "    </testcase>\n";
}

// Pages with a broken link count as failed tests, pages not read as errors.
void writeJunit(std::ostream& out, const CheckReport& report) {
    const LinkCheckResult& result = report.result;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < result.broken.size(); ++i) {
        // Counts pages, not links, by counting where the page changes: links on pages 0, 0 and 2
        // make 2 failures. This works only while the links of one page stand next to each other.
        if (i == 0 || result.broken[i].page != result.broken[i - 1].page) {
            ++failed;
        }
    }
    // Built once and used for both the outer and the inner element, which hold the same tests
    // because there is only one suite.
    const std::string counts = "tests=\"" + std::to_string(report.pageNames.size()) +
                               "\" failures=\"" + std::to_string(failed) + "\" errors=\"" +
                               std::to_string(result.unread.size()) + '"';
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"links\" " << counts
        << ">\n  <testsuite name=\"links\" " << counts << ">\n";
    // Holds the links not yet written; each page takes its own from the front. With links on pages
    // 0, 0 and 2, page 0 takes two, page 1 none and page 2 the last one. Pages without broken
    // links still get a test case.
    std::span<const BrokenLink> broken = result.broken;
    std::size_t unread = 0;
    for (std::size_t page = 0; page < report.pageNames.size(); ++page) {
        std::size_t links = 0;
        while (links < broken.size() && broken[links].page == page) {
            ++links;
        }
        // `unread` walks two lists in step: entry n of unreadReasons belongs to entry n of the
        // unread pages, and both bounds are tested before either is used.
        const bool notRead = unread < result.unread.size() && result.unread[unread].page == page &&
                             unread < report.unreadReasons.size();
        writeTestCase(out, pageName(report, page), broken.first(links),
                      notRead ? &report.unreadReasons[unread] : nullptr);
        broken = broken.subspan(links);
        if (notRead) {
            ++unread;
        }
    }
    out << "  </testsuite>\n</testsuites>\n";
}

void writeMarkdown(std::ostream& out, const CheckReport& report) {
    out << summaryOf(report.result) << '\n';
    if (report.result.broken.empty()) {
        return;
    }
    // The empty line ends the summary's paragraph; without it Markdown could take the header row
    // as more of that text. The colons in the second row align the numbers to the right.
    out << "\n| page | line | column | link | reason |\n| --- | ---: | ---: | --- | --- |\n";
    for (const BrokenLink& link : report.result.broken) {
        out << "| " << markdownCell(pageName(report, link.page)) << " | " << link.line << " | "
            << link.column << " | " << markdownCell(link.link) << " | "
            << markdownCell(breakageReason(link)) << " |\n";
    }
}

// One report format: the name is both what is offered to the user and what is looked up, so the
// two cannot drift apart.
struct FormatRow {
    ReportFormat format;
    const char* name;
    void (*write)(std::ostream& out, const CheckReport& report);
};

// A new format needs a writer and a row here; the order of the rows is the order in which the
// names are listed.
constexpr FormatRow kFormats[] = {
    {ReportFormat::text, "text", writeText},
    {ReportFormat::json, "json", writeJson},
    {ReportFormat::csv, "csv", writeCsv},
    {ReportFormat::junit, "junit", writeJunit},
    {ReportFormat::markdown, "markdown", writeMarkdown},
};

} // namespace

const std::vector<std::string>& reportFormatNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const FormatRow& row : kFormats) {
            list.emplace_back(row.name);
        }
        return list;
    }();
    return names;
}

std::optional<ReportFormat> reportFormatNamed(std::string_view name) {
    for (const FormatRow& row : kFormats) {
        // An exact match that minds case: "json" is found, "JSON" is not and gives no value.
        if (name == row.name) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::string breakageReason(const BrokenLink& link) {
    switch (link.breakage) {
    // A missing file or fragment needs no detail, so the kind alone is the reason; the other two
    // add what was found.
    case Breakage::missingFile:
    case Breakage::missingFragment:
        break;
    case Breakage::caseDiffers:
        return "case differs: " + link.detail;
    case Breakage::web:
        return webReason(link.web);
    }
    return std::string(breakageKind(link.breakage));
}

std::string linkCountsLine(std::size_t pagesRead, std::size_t links, std::size_t broken,
                           std::size_t unread) {
    std::string line = "checked " + counted(pagesRead, "page", "pages") + ": " +
                       counted(links, "link", "links") + ", " + std::to_string(broken) + " broken";
    // The part about unread pages appears only when there are some. `pagesRead` is a separate
    // count, and the caller passes both.
    if (unread > 0) {
        line += "; " + counted(unread, "page", "pages") + " could not be read";
    }
    return line;
}

void writeLinkReport(std::ostream& out, ReportFormat format, const CheckReport& report) {
    for (const FormatRow& row : kFormats) {
        // A format without a row matches nothing, and then nothing is written.
        if (row.format == format) {
            row.write(out, report);
        }
    }
}

} // namespace qb::cli
