/*
 * Restores the pages one by one, catching each page's exception so that the rest still get their
 * turn. Only a call that returns normally counts as restored; the failures are the remainder, so
 * an empty list gives status 0.
 */
#include "cli/restore_command.h"

#include "cli/error_texts.h"
#include "pageio/page_restore.h"

#include <exception>

namespace qb::cli {

int runRestore(const std::vector<std::filesystem::path>& pages, std::ostream& err) {
    std::size_t restored = 0;
    for (const std::filesystem::path& page : pages) {
        try {
            restoreBackup(page);
            ++restored;
            err << page.string() << ": restored from " << page.filename().string() << "~\n";
        } catch (const std::exception& error) {
            err << pageLine(page, errorText(error, page)) << '\n';
        }
    }
    const std::size_t failed = pages.size() - restored;
    err << "restored " << restored << (restored == 1 ? " page, " : " pages, ") << failed
        << " not restored\n";
    err.flush();
    return failed == 0 ? 0 : 1;
}

} // namespace qb::cli
