#pragma once

#include "linkcheck/web_checker.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace qb {

// A page whose links are checked. Plain strings, not paths: a check may hold tens of thousands,
// and a std::filesystem::path keeps each of its components besides.
struct CheckedPage {
    std::string path; // absolute
    // The folder links starting with "/" are taken from; a target outside it is missing.
    std::string root; // absolute
};

// Why a link is broken.
enum class Breakage {
    missingFile,     // the target does not exist, or lies outside the root
    missingFragment, // the target page holds no element of the fragment's id or name
    caseDiffers,     // the target exists only with other letter case: `detail` names it
    web,             // a web address that did not answer well: `web` says how
};

struct BrokenLink {
    std::size_t page = 0;   // its index in the pages checked
    std::size_t line = 0;   // 1-based; LF, CR LF and a lone CR end a line
    std::size_t column = 0; // 1-based, in bytes of the page's text (UTF-8 for a wide page)
    std::string link;       // the value, character references decoded, blanks taken off
    Breakage breakage = Breakage::missingFile;
    // For caseDiffers: the link's path (%-decoded) with each component as the folder holds it.
    std::string detail;
    WebAnswer web; // for Breakage::web
};

// A page that could not be read: its error (a FileError) as thrown.
struct UnreadPage {
    std::size_t page = 0;
    std::exception_ptr error;
};

struct LinkCheckResult {
    std::size_t pages = 0;          // pages read
    std::size_t links = 0;          // links checked: local ones, and web ones when asked
    std::vector<BrokenLink> broken; // by page, then in page order
    std::vector<UnreadPage> unread; // in page order
};

struct LinkCheckSetup {
    std::vector<CheckedPage> pages;
    // Asks the web links (http and https); with none, web links are not checked or counted.
    WebLinkChecker* web = nullptr;
    // Called on the calling thread now and then with the pages done so far.
    std::function<void(std::size_t done)> progress;
    const std::atomic<bool>* stop = nullptr; // when it turns true, no further page is started
    std::size_t readers = 0; // threads reading pages; 0 for one per processor it may run on
};

// Checks the links of the pages, which are read once each, side by side; a page that a link's
// fragment needs is read once too, however many links point at it.
LinkCheckResult checkLinks(const LinkCheckSetup& setup);

} // namespace qb
