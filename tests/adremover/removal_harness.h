// Shared by the ad remover's tests: a page folder and the command run over it.
#pragma once

#include "adremover/ad_removal.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "support/trash_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

// The files the ad remover moves to the trash go to this program's own.
inline const TrashHome kRemovalTrashHome;

inline std::vector<std::string> onlyMessage(std::string_view text) {
    return {std::string(text)};
}

// A block with the default markers around `inner`, between `before` and `after`.
inline std::string withBlock(std::string_view before, std::string_view inner,
                             std::string_view after) {
    return std::string(before) + "<" + std::string(kDefaultStartText) + ">" + std::string(inner) +
           "<" + std::string(kDefaultEndText) + ">" + std::string(after);
}

class RemovalTest : public ::testing::Test {
  protected:
    std::vector<RemovalOutcome> run(const std::vector<std::filesystem::path>& pages,
                                    bool stopAtFirstFailure = true, std::size_t group = 1) {
        RemovalSetup setup;
        setup.messages = &recorder;
        setup.batch = {stopAtFirstFailure ? FailurePolicy::stopAtFirstFailure
                                          : FailurePolicy::goOnAfterFailure,
                       group};
        return AdRemoval(markers, setup).run(pages);
    }
    std::filesystem::path page(std::string_view name, std::string_view text) {
        writeFile(dir / name, text);
        return dir / name;
    }

    TempDir dir;
    AdMarkers markers;
    Recorder recorder;
};

} // namespace qb::test
