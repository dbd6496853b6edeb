/*
 * Turns pages into lists of link values, fragment targets and form fields, then compares those
 * lists between two copies of a site. readSite gathers the pages of a folder as bytes, and
 * compareSites takes two such sets. For each page, readPageFunction walks the tags that
 * readStartTags finds, which in turn relies on readTag for one tag and rawTextEnd for text that
 * must not be read as markup. The comparing helpers keep no state of their own: they add their
 * totals and findings to one SiteComparison passed by reference. Both sites are read in full
 * before the first comparison, because a fragment link may lead to any other page.
 */
#include "support/page_function.h"

#include "support/temp_dir.h"
#include "support/visible_text.h"
#include "support/wide_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qb::test {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The tokenizer's pieces a reader of visible text uses too (a CR is a blank, as a browser turns
// it into a line feed before reading).
using visible_text_detail::commentEnd;
using visible_text_detail::isAsciiLetter;
using visible_text_detail::isBlank;
using visible_text_detail::lowered;
using visible_text_detail::namedTagAt;

// PageIndex folds both its stored paths and the path asked for through here, and the two must stay
// folded alike or lookups would miss.
std::string loweredText(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowered);
    return out;
}

// Reads the tag whose name starts at `i` into `tag`, as a browser's tokenizer does: the name up
// to a blank, "/" or ">", then attribute by attribute (a name's first character may be anything,
// "=" included; a quoted value runs through its closing quote; an unquoted one up to a blank or
// ">"). Returns the position past its ">", or npos when the page ends inside the tag, which a
// browser then drops.
std::size_t readTag(std::string_view page, std::size_t i, StartTag& tag) {
    const std::size_t n = page.size();
    while (i < n && !isBlank(page[i]) && page[i] != '/' && page[i] != '>') {
        tag.name.push_back(lowered(page[i++]));
    }
    // Each pass either returns or takes at least one character, so the loop ends on any input.
    for (;;) {
        // A "/" between attributes counts as a blank, so `<br/>` ends normally and `<a/href=x>`
        // still yields href.
        while (i < n && (isBlank(page[i]) || page[i] == '/')) {
            ++i;
        }
        if (i >= n) {
            return npos;
        }
        if (page[i] == '>') {
            return i + 1;
        }
        // The first character is taken unchecked, which lets a name begin with "=" and keeps the
        // loop moving: `<a =x>` gives one attribute named "=x" with an empty value.
        std::string name(1, lowered(page[i++]));
        while (i < n && !isBlank(page[i]) && page[i] != '/' && page[i] != '>' && page[i] != '=') {
            name.push_back(lowered(page[i++]));
        }
        // Blanks may stand before the "=", as in `href = "x"`. When no "=" follows, the position
        // is already at the next attribute and this one keeps an empty value.
        while (i < n && isBlank(page[i])) {
            ++i;
        }
        std::string value;
        if (i < n && page[i] == '=') {
            ++i;
            while (i < n && isBlank(page[i])) {
                ++i;
            }
            if (i >= n) {
                return npos;
            }
            if (page[i] == '"' || page[i] == '\'') {
                // Only the same kind of quote closes the value, so `"it's"` is read whole. Without
                // a closing quote the value would run to the page's end, and the tag is given up.
                const std::size_t close = page.find(page[i], i + 1);
                if (close == npos) {
                    return npos;
                }
                value = page.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t start = i;
                // A "/" does not end an unquoted value: `href=a/b/>` gives "a/b/". For `href=>`
                // the loop stops at once, the value is empty and the ">" ends the tag on the next
                // pass.
                while (i < n && !isBlank(page[i]) && page[i] != '>') {
                    ++i;
                }
                value = page.substr(start, i - start);
            }
        }
        // The first of two attributes with the same name wins; later ones are read past but not
        // stored.
        if (tag.attribute(name) == nullptr) {
            tag.attributes.push_back({std::move(name), std::move(value)});
        }
    }
}

// The elements whose text a browser reads as text up to their end tag.
bool hasRawText(std::string_view name) {
    static constexpr std::array<std::string_view, 9> names{"script",   "style",   "xmp",
                                                           "iframe",   "noembed", "noframes",
                                                           "textarea", "title",   "plaintext"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where the text of the raw text element `name` that starts at `from` ends: at the "<" of its
// end tag, or the page's end. Plaintext never ends. In a script, as in a browser, "<!--" starts
// an escaped part that "-->" ends, and there a "<script" start tag makes the next "</script"
// part of the text.
std::size_t rawTextEnd(std::string_view page, std::size_t from, const std::string& name) {
    if (name == "plaintext") {
        return page.size();
    }
    // The "/" is part of the name looked for, so one helper recognises both the start tag and the
    // end tag of the element.
    const std::string endTag = "/" + name;
    const bool script = name == "script";
    // Only a script leaves the text state; for the other elements the first matching end tag ends
    // the text.
    enum class State { text, escaped, doubleEscaped } state = State::text;
    for (std::size_t i = from; i < page.size(); ++i) {
        // Looks back for the two dashes. Outside the text state an opening "<!--" has been passed,
        // so the dashes belong to this script's text.
        if (page[i] == '>' && state != State::text && i >= 2 && page.substr(i - 2, 2) == "--") {
            state = State::text;
        } else if (page[i] != '<') {
            continue;
        } else if (script && state == State::text && page.substr(i).starts_with("<!--")) {
            state = State::escaped;
            // Moves to the opener's last dash, and the loop steps past it. Its dashes may also
            // serve the closing, so "<!-->" opens and ends the escaped part at once.
            i += 3;
        } else if (namedTagAt(page, i + 1, endTag)) {
            if (state != State::doubleEscaped) {
                return i;
            }
            // This end tag closes only the inner script. In `<!--<script></script></script>` the
            // first end tag leads back to escaped and the second one ends the element.
            state = State::escaped;
        } else if (state == State::escaped && namedTagAt(page, i + 1, name)) {
            state = State::doubleEscaped;
        }
    }
    return page.size();
}

// The link attribute of each tag that has one, as `tag attribute`.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kLinkAttributes{{
    {"a", "href"},
    {"area", "href"},
    {"link", "href"},
    {"base", "href"},
    {"img", "src"},
    {"img", "usemap"},
    {"frame", "src"},
    {"iframe", "src"},
    {"embed", "src"},
    {"script", "src"},
    {"source", "src"},
    {"audio", "src"},
    {"video", "src"},
    {"input", "src"},
    {"object", "data"},
    {"form", "action"},
}};

// An absent attribute gives a bare - and an empty one gives "", so a change from one to the other
// shows up as a difference.
std::string quoted(const std::string* value) {
    return value == nullptr ? "-" : "\"" + *value + "\"";
}

// Returns -1 for a character that is no hex digit, which percentDecoded uses to recognise a broken
// escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes "%20" to 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is copied as it
// stands and reading goes on at the very next character, so "%%41" becomes "%A" and a trailing
// "%4" stays.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A URL's text as a browser takes it: leading and trailing spaces and controls off, tabs and
// line breaks anywhere removed.
std::string trimmedUrl(std::string_view value) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and UTF-8
    // letters would be trimmed as if they were controls.
    while (!value.empty() && static_cast<unsigned char>(value.front()) <= ' ') {
        value.remove_prefix(1);
    }
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ') {
        value.remove_suffix(1);
    }
    std::string out;
    for (const char c : value) {
        if (c != '\t' && c != '\n' && c != '\r') {
            out.push_back(c);
        }
    }
    return out;
}

// Whether a URL starts with a scheme ("http:", "mailto:", "javascript:", a drive's "c:").
bool hasScheme(std::string_view url) {
    // A scheme needs a letter first and a ":" before any character not allowed in one. "b.htm#x:y"
    // has none, since the "#" comes before the colon.
    if (url.empty() || !isAsciiLetter(url[0])) {
        return false;
    }
    for (const char c : url.substr(1)) {
        if (c == ':') {
            return true;
        }
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return false;
}

// A page of a site found by path, exactly or else letters of either case alike (many such sites
// were made where file names ignore case, and their links spell names either way).
class PageIndex {
  public:
    // The index keeps a pointer to the pages, which must outlive it. Where two paths differ only
    // in case, emplace keeps the first in map order: of "A.htm" and "a.htm" the folded entry leads
    // to "A.htm".
    explicit PageIndex(const SitePages& pages) : pages_(&pages) {
        for (const auto& entry : pages) {
            folded_.emplace(loweredText(entry.first), entry.first);
        }
    }
    std::optional<std::string> find(const std::string& path) const {
        // The exact spelling goes first, so that each of two pages differing only in case can
        // still be reached by its own name.
        if (pages_->contains(path)) {
            return path;
        }
        const auto folded = folded_.find(loweredText(path));
        return folded == folded_.end() ? std::nullopt : std::optional(folded->second);
    }

  private:
    const SitePages* pages_;
    std::map<std::string, std::string> folded_;
};

// Where a fragment link of `page` leads: the page of the site and the fragment, raw and
// %-decoded; nothing for a link to the outside, to a site root, or to a file that is no page.
struct FragmentTarget {
    // Spelled as the site's map has it, not as the link does, so it can be used directly as a key.
    std::string page;
    std::string fragment;
    std::string decoded;
};

std::optional<FragmentTarget> fragmentTarget(const std::string& page, std::string_view value,
                                             const PageIndex& index) {
    std::string url = trimmedUrl(value);
    // Done before the checks below, so that "\dir\b.htm#x" is recognised as starting from a site
    // root.
    std::replace(url.begin(), url.end(), '\\', '/');
    const std::size_t hash = url.find('#');
    if (hash == npos || hasScheme(url) || url.starts_with("/")) {
        return std::nullopt;
    }
    FragmentTarget target;
    target.fragment = url.substr(hash + 1);
    target.decoded = percentDecoded(target.fragment);
    // The path ends at the first "?" or "#"; a missing "?" is npos, the largest value, so the "#"
    // then decides. Cutting comes before decoding, because a decoded "%23" is part of a file name:
    // "a%23b.htm#x" gives the path "a#b.htm" and the fragment "x".
    const std::string path = percentDecoded(url.substr(0, std::min(hash, url.find('?'))));
    if (path.empty()) {
        target.page = page;
        return target;
    }
    // Resolved from the folder of the linking page, by text alone and without touching the disk:
    // "../b.htm" in "docs/a.htm" gives "b.htm". A result that still starts with ".." has climbed
    // out of the site.
    const std::string resolved =
        (std::filesystem::path(page).parent_path() / path).lexically_normal().generic_string();
    if (resolved.empty() || resolved == ".." || resolved.starts_with("../")) {
        return std::nullopt;
    }
    const auto found = index.find(resolved);
    if (!found) {
        return std::nullopt;
    }
    target.page = *found;
    return target;
}

// The fragment matches either as written or %-decoded. An empty fragment ("b.htm#") finds nothing,
// and neither does one whose page is absent from `site`, so a page lost in cleaning also loses the
// links that lead to it.
bool targetFound(const FragmentTarget& target, const std::map<std::string, PageFunction>& site) {
    const auto page = site.find(target.page);
    if (page == site.end() || target.fragment.empty()) {
        return false;
    }
    const std::set<std::string>& targets = page->second.targets;
    return targets.contains(target.fragment) || targets.contains(target.decoded);
}

std::map<std::string, PageFunction> readFunctions(const SitePages& pages) {
    std::map<std::string, PageFunction> functions;
    for (const auto& [path, bytes] : pages) {
        functions.emplace(path, readPageFunction(bytes));
    }
    return functions;
}

std::map<std::string, std::size_t> counted(const std::vector<std::string>& values) {
    std::map<std::string, std::size_t> counts;
    for (const auto& value : values) {
        ++counts[value];
    }
    return counts;
}

// A null `after` stands for a missing page and counts as one without links. Links that occur only
// in the cleaned page, or more often there, are not reported.
void compareLinks(const std::string& path, const PageFunction& before, const PageFunction* after,
                  SiteComparison& result) {
    const auto kept = counted(after != nullptr ? after->links : std::vector<std::string>{});
    for (const auto& [link, count] : counted(before.links)) {
        const auto found = kept.find(link);
        // With three copies before and one after, `left` is 1: the totals grow by 3 and 1, and the
        // finding ends in "(2 of 3 copies)".
        const std::size_t left = std::min(count, found == kept.end() ? 0 : found->second);
        result.totals.links += count;
        result.totals.linksKept += left;
        if (left < count) {
            const std::string copies = count > 1 ? " (" + std::to_string(count - left) + " of " +
                                                       std::to_string(count) + " copies)"
                                                 : "";
            result.findings.push_back({path, Loss::link, link + copies});
        }
    }
}

// Takes the links from the original page alone and asks only whether their target still exists;
// whether the link itself survived is left to compareLinks. `index` must be built from the
// original pages, and the path it gives is looked up in both sites.
void compareFragmentLinks(const std::string& path, const PageFunction& before,
                          const std::map<std::string, PageFunction>& beforeSite,
                          const std::map<std::string, PageFunction>& afterSite,
                          const PageIndex& index, SiteComparison& result) {
    std::set<std::string> told;
    for (const auto& link : before.fragmentLinks) {
        const auto target = fragmentTarget(path, link.value, index);
        if (!target || !targetFound(*target, beforeSite)) {
            // A link that was already dead in the original counts neither as a total nor as a
            // loss.
            continue;
        }
        ++result.totals.fragmentLinks;
        if (targetFound(*target, afterSite)) {
            // The totals count each copy of a link, but a finding is made once per key and page:
            // three lost copies of one link add 3 to the total and one finding.
            ++result.totals.fragmentLinksKept;
        } else if (told.insert(link.key).second) {
            const std::string where = target->page == path ? "" : " in " + target->page;
            result.findings.push_back(
                {path, Loss::fragmentTarget,
                 link.key + " (target \"" + target->fragment + "\"" + where + " gone)"});
        }
    }
}

// Walks both lists forward, searching for each original field behind the last one matched. With A,
// B, C before and A, C after, only B is lost. Order counts: with B, C, A after, A matches at the
// end and nothing is left for B and C, so both are reported.
void compareFormFields(const std::string& path, const PageFunction& before,
                       const PageFunction* after, SiteComparison& result) {
    // Gives the reference below something that lives long enough to refer to when the page is
    // missing.
    const std::vector<std::string> none;
    const std::vector<std::string>& fields = after != nullptr ? after->formFields : none;
    auto next = fields.begin();
    for (const auto& field : before.formFields) {
        ++result.totals.formFields;
        const auto found = std::find(next, fields.end(), field);
        if (found == fields.end()) {
            // `next` stays where it is, so one lost field does not keep the following ones from
            // matching.
            result.findings.push_back({path, Loss::formField, field});
        } else {
            ++result.totals.formFieldsKept;
            next = found + 1;
        }
    }
}

} // namespace

// The pointer leads into `attributes` and holds only until that vector changes or the tag goes
// away. Names are compared exactly, hence the lower-case argument.
const std::string* StartTag::attribute(std::string_view wanted) const {
    for (const auto& each : attributes) {
        if (each.name == wanted) {
            return &each.value;
        }
    }
    return nullptr;
}

std::vector<StartTag> readStartTags(std::string_view page) {
    std::vector<StartTag> tags;
    std::size_t i = page.find('<');
    // At the top of each pass `i` is at a "<" with at least one character after it, so rest[1] can
    // be read. Every branch then moves past that "<" or sets npos.
    while (i != npos && i + 1 < page.size()) {
        const std::string_view rest = page.substr(i);
        const bool endTag = rest[1] == '/' && rest.size() > 2 && isAsciiLetter(rest[2]);
        // Must come before the branch for "<!", which stops at the first ">" and would end `<!-- a
        // > b -->` too early.
        if (rest.starts_with("<!--")) {
            i = commentEnd(page, i + 4);
        } else if (isAsciiLetter(rest[1]) || endTag) {
            StartTag tag;
            // End tags are read in the same way, so that a ">" inside a quoted value does not cut
            // them short, but they are not added to the result.
            i = readTag(page, i + (endTag ? 2 : 1), tag);
            if (i == npos) {
                // An unfinished tag reaches to the page's end, so nothing after it could be a tag.
                break;
            }
            if (!endTag) {
                // A "/" before the ">" changes nothing here: `<script/>` still starts raw text.
                if (hasRawText(tag.name)) {
                    const std::size_t end = rawTextEnd(page, i, tag.name);
                    if (tag.name == "textarea") {
                        tag.text = page.substr(i, end - i);
                    }
                    // Goes on at the "<" of the element's end tag, which the next pass reads and
                    // drops.
                    i = end;
                }
                tags.push_back(std::move(tag));
            }
        } else if (rest.starts_with("</>")) {
            i += 3;
        } else if (rest[1] == '!' || rest[1] == '?' || (rest[1] == '/' && rest.size() > 2)) {
            // Declarations, "<?" instructions and malformed end tags such as "</ x>" run to the
            // next ">", with no regard for quotes.
            const std::size_t close = page.find('>', i + 2);
            i = close == npos ? npos : close + 1;
        } else {
            // A "<" that starts none of these is plain text, as in "a < b".
            ++i;
        }
        i = i == npos ? npos : page.find('<', i);
    }
    return tags;
}

PageFunction readPageFunction(std::string_view page) {
    PageFunction function;
    for (const StartTag& tag : readStartTags(page)) {
        // The whole table is tried because one tag can match twice: an img with both src and
        // usemap gives two links.
        for (const auto& [element, attribute] : kLinkAttributes) {
            const std::string* raw = tag.name == element ? tag.attribute(attribute) : nullptr;
            if (raw != nullptr) {
                // Cleaned before the key is built, so that a line break added or removed inside a
                // URL does not count as a lost link.
                const std::string url = trimmedUrl(*raw);
                const std::string* value = &url;
                std::string key = tag.name + " " + std::string(attribute) + "=" + quoted(value);
                if (value->find('#') != npos) {
                    function.fragmentLinks.push_back({key, *value});
                }
                // The key is moved away here, so the copy for fragmentLinks has to be made first.
                function.links.push_back(std::move(key));
            }
        }
        if (const std::string* id = tag.attribute("id")) {
            // An empty id is stored too but matches no link, since targetFound turns empty
            // fragments away.
            function.targets.insert(*id);
        }
        if (const std::string* name = tag.attribute("name"); name != nullptr && tag.name == "a") {
            function.targets.insert(*name);
        }
        const std::string& tagName = tag.name;
        if (tagName == "input" || tagName == "select" || tagName == "textarea" ||
            tagName == "button" || tagName == "option") {
            // Buttons and options are recorded by their attributes alone; their text is not part
            // of the entry.
            const std::string* value = tagName == "textarea" ? &tag.text : tag.attribute("value");
            function.formFields.push_back(tagName + " name=" + quoted(tag.attribute("name")) +
                                          " type=" + quoted(tag.attribute("type")) +
                                          " value=" + quoted(value));
        }
    }
    return function;
}

// ".htm" may stand anywhere in the name, so "a.html" and "a.htm.bak" are pages, while ".php" must
// come last: "a.php5" is none.
bool isSitePage(std::string_view name) {
    const std::string folded = loweredText(name);
    return !folded.ends_with("~") && (folded.find(".htm") != npos || folded.ends_with(".php"));
}

// Errors while walking the folders surface as exceptions from the directory iterator.
SiteRead readSite(const std::filesystem::path& root) {
    SiteRead site;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !isSitePage(entry.path().filename().string())) {
            continue;
        }
        const std::string path = entry.path().lexically_relative(root).generic_string();
        std::string bytes = readFile(entry.path());
        const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 4));
        // Must be tested before UTF-16, because the UTF-32 mark FF FE 00 00 begins with the UTF-16
        // mark FF FE. The explicit length of 4 is needed, as a view made from the bare literal
        // would stop at its first zero byte.
        if (head == std::string_view("\xFF\xFE\0\0", 4) ||
            head == std::string_view("\0\0\xFE\xFF", 4)) {
            site.skipped.push_back(path);
            continue;
        }
        if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
            bytes = decodeUtf16(bytes);
            ++site.wide;
        }
        site.pages.emplace(path, std::move(bytes));
    }
    // Directory order is unspecified, so sorting makes the result repeatable; the pages are
    // ordered by their map already.
    std::sort(site.skipped.begin(), site.skipped.end());
    return site;
}

std::string Finding::text() const {
    // Indexed by the value of Loss, so the entries must keep the order of that enum, and a new
    // kind needs its text here.
    static constexpr std::array<std::string_view, 5> kinds{
        "page missing", "link value lost", "fragment target gone", "form field lost or changed",
        "visible text changed"};
    // Control characters shown escaped, so that each finding stays on one line.
    std::string shown;
    for (const char c : value) {
        if (c == '\n' || c == '\r' || c == '\t') {
            shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else if (static_cast<unsigned char>(c) < ' ') {
            static constexpr std::string_view digits = "0123456789ABCDEF";
            // The two halves of the byte become hex digits: 0x1B gives 1 and 11, shown as \x1B.
            // Bytes from 0x80 up are left alone, so UTF-8 text stays readable.
            shown += {'\\', 'x', digits[static_cast<unsigned char>(c) >> 4U],
                      digits[static_cast<unsigned char>(c) & 0xFU]};
        } else {
            shown.push_back(c);
        }
    }
    // A finding without a value, such as a missing page, ends after its kind with no trailing
    // colon.
    return page + ": " + std::string(kinds[static_cast<std::size_t>(kind)]) +
           (shown.empty() ? "" : ": " + shown);
}

// The losses are counted as findings, so several copies of one link lost from a page add one here
// while the link totals show each copy.
std::string SiteComparison::summary() const {
    const auto& t = totals;
    return "pages: " + std::to_string(t.pages) + "\nlink values: " + std::to_string(t.links) +
           " before, " + std::to_string(t.linksKept) +
           " kept\nfragment links: " + std::to_string(t.fragmentLinks) +
           " found their target before, " + std::to_string(t.fragmentLinksKept) +
           " still do after\nform fields: " + std::to_string(t.formFields) + " before, " +
           std::to_string(t.formFieldsKept) + " kept in order\npages whose visible text is kept: " +
           std::to_string(t.pagesWithTheirText) + " of " + std::to_string(t.pages) +
           "\nlosses: " + std::to_string(findings.size()) + "\n";
}

// Goes through the pages of `before`, so a page that exists only in `after` is not mentioned.
SiteComparison compareSites(const SitePages& before, const SitePages& after) {
    SiteComparison result;
    const auto beforeSite = readFunctions(before);
    const auto afterSite = readFunctions(after);
    const PageIndex index(before);
    for (const auto& [path, function] : beforeSite) {
        ++result.totals.pages;
        const auto found = afterSite.find(path);
        const PageFunction* cleaned = found == afterSite.end() ? nullptr : &found->second;
        if (cleaned == nullptr) {
            // The comparisons below still run for a missing page, so its links and form fields are
            // also reported one by one.
            result.findings.push_back({path, Loss::page, ""});
        }
        compareLinks(path, function, cleaned, result);
        compareFragmentLinks(path, function, beforeSite, afterSite, index, result);
        compareFormFields(path, function, cleaned, result);
        // The text needs the page's bytes, which PageFunction does not hold, hence the second
        // lookup. A missing page gets no text finding and is not counted among the pages that kept
        // their text.
        if (const auto cleanedPage = after.find(path); cleanedPage != after.end()) {
            const std::string difference =
                firstDifference(visibleText(before.at(path)), visibleText(cleanedPage->second));
            if (difference.empty()) {
                ++result.totals.pagesWithTheirText;
            } else {
                result.findings.push_back({path, Loss::text, difference});
            }
        }
    }
    return result;
}

} // namespace qb::test
