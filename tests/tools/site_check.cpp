// qb_site_check BEFORE_DIR AFTER_DIR: tells what the site under AFTER_DIR (a cleaned copy) lost
// of what makes the site under BEFORE_DIR work (link values, fragment links that found their
// target, form fields), one line per loss, then the totals. Exits 1 when anything was lost, 2 on
// a wrong command line or a folder that cannot be read, 0 otherwise.
#include "support/page_function.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

void tellRead(const char* which, const qb::test::SiteRead& site) {
    std::cout << which << ": " << site.pages.size() << " pages read";
    if (site.wide != 0) {
        std::cout << ", " << site.wide << " of them decoded from UTF-16";
    }
    std::cout << "\n";
    for (const auto& page : site.skipped) {
        std::cout << which << ": skipped (UTF-32, not read): " << page << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qb_site_check BEFORE_DIR AFTER_DIR\n";
        return 2;
    }
    try {
        for (const char* folder : {argv[1], argv[2]}) {
            if (!std::filesystem::is_directory(folder)) {
                std::cerr << "qb_site_check: not a folder: " << folder << "\n";
                return 2;
            }
        }
        const qb::test::SiteRead before = qb::test::readSite(argv[1]);
        const qb::test::SiteRead after = qb::test::readSite(argv[2]);
        const qb::test::SiteComparison comparison =
            qb::test::compareSites(before.pages, after.pages);
        for (const auto& finding : comparison.findings) {
            std::cout << finding.text() << "\n";
        }
        tellRead("before", before);
        tellRead("after", after);
        std::cout << comparison.summary();
        return comparison.findings.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "qb_site_check: " << error.what() << "\n";
        return 2;
    }
}
