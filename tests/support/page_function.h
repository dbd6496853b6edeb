// What makes a site of local pages work, read from the pages' bytes as a browser's tokenizer
// reads them, and what a cleaned copy of the site lost of it: link values, "#fragment" links that
// found their target, form fields. Written apart from the cleaner (it includes none of its code)
// so that the cleaner's faults cannot hide in a shared reader.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

// An attribute as a browser keeps it: its name lowered (ASCII), its value as the page wrote it
// (quotes taken off, character references left as they are).
struct TagAttribute {
    std::string name;
    std::string value;
};

struct StartTag {
    std::string name;                     // lowered
    std::vector<TagAttribute> attributes; // of a name written twice, the first only
    std::string text;                     // of a textarea: its text up to its end tag

    // The value of the attribute `name` (lower case), or null when the tag has none.
    const std::string* attribute(std::string_view name) const;
};

// The start tags of a page in order. Nothing inside comments, declarations, "<?" instructions,
// or the text of script, style, xmp, iframe, noembed, noframes, textarea, title and plaintext
// elements is a tag; a quoted value runs through its closing quote across any ">"; a tag that
// the page ends inside is dropped. The content of noscript is read as markup, as a browser with
// scripts off reads it, so its links count. Every element is read as HTML (svg and math too).
std::vector<StartTag> readStartTags(std::string_view page);

// What one page holds that makes it work.
struct PageFunction {
    // The link values in page order, each as `tag attribute="value"`: href of a, area, link and
    // base; src of img, frame, iframe, embed, script, source, audio, video and input; usemap of
    // img; data of object; action of form. A value is taken as a URL parser takes it: tabs and
    // line breaks inside it and blanks around it do not count.
    std::vector<std::string> links;
    // The links among them whose value holds a "#": each with its key as above and its value.
    struct Link {
        std::string key;
        std::string value;
    };
    std::vector<Link> fragmentLinks;
    // Where a fragment may lead: the id of any element and the name of an a element.
    std::set<std::string> targets;
    // The form fields in page order, each as `tag name="..." type="..." value="..."` ("-" for an
    // attribute that is absent): input, select, textarea (its value is its text), button, option.
    std::vector<std::string> formFields;
};

PageFunction readPageFunction(std::string_view page);

// The pages of a tree by their path below its root ("/" between folders), as bytes; a UTF-16
// page (byte-order mark FF FE or FE FF) decoded to UTF-8, a UTF-32 one left out.
using SitePages = std::map<std::string, std::string>;

struct SiteRead {
    SitePages pages;
    std::size_t wide = 0;             // pages read decoded from UTF-16
    std::vector<std::string> skipped; // UTF-32 pages, left out
};

// Whether a file name is a page of a site: "*.htm*" or "*.php", letters of either case alike,
// a backup (name + "~") never.
bool isSitePage(std::string_view name);

// The pages under `root`, every folder down.
SiteRead readSite(const std::filesystem::path& root);

enum class Loss { page, link, fragmentTarget, formField, text };

// One thing the cleaned site lost.
struct Finding {
    std::string page; // path below the root
    Loss kind;
    std::string value; // the link, field or fragment link concerned

    std::string text() const; // "page: kind: value", control characters escaped
};

struct SiteTotals {
    std::size_t pages = 0;
    std::size_t links = 0; // link values of the original site
    std::size_t linksKept = 0;
    std::size_t fragmentLinks = 0; // fragment links that found their target in the original
    std::size_t fragmentLinksKept = 0;
    std::size_t formFields = 0;
    std::size_t formFieldsKept = 0;
    std::size_t pagesWithTheirText = 0; // pages whose visible words the cleaned copy keeps
};

struct SiteComparison {
    std::vector<Finding> findings;
    SiteTotals totals;

    std::string summary() const; // a few lines of totals
};

// What `after` (the cleaned site) lost of `before`, page by page in path order.
// - Links: each page's link values compared as multisets; a value lost is named with how many of
//   its copies went.
// - Fragment links: a link whose value holds "#" and leads within the page ("#x", "?q#x") or to
//   another page of the site ("b.htm#x", from the page's folder, "?query" dropped, %-decoded,
//   file names matched exactly or else letters of either case alike) counts when the original
//   site holds its target; it is lost when the cleaned site no longer does.
// - Form fields: the original's fields must come in the cleaned page in the same order; each one
//   that does not is lost (or changed).
// - Text: each page's visible words (visible_text.h) must be the same; where they are not, the
//   finding shows where they first differ.
SiteComparison compareSites(const SitePages& before, const SitePages& after);

} // namespace qb::test
