#include "batch/one_page_feeder.h"

#include <exception>

namespace qb {

OnePageFeeder::OnePageFeeder(PageRewrite& command, const BatchSetup& setup, GroupSettler& settler)
    : command_(command), settler_(settler),
      stopsAtFirstFailure_(setup.onFailure == FailurePolicy::stopAtFirstFailure) {}

// The page is opened and checked before its temporary file is created.
void OnePageFeeder::start(PageGroup& group) {
    PageEntry& entry = group.back();
    try {
        if (openPage(entry, in_)) {
            rewriteWhole(entry, command_, in_, out_);
        }
    } catch (const std::exception&) {
        if (stopsAtFirstFailure_) {
            throw;
        }
        recordFailure(entry.outcome);
    }
}

} // namespace qb
