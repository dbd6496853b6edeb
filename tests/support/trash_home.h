#pragma once

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace qb::test {

// A home of the test's own while it lives: HOME and XDG_DATA_HOME name a temporary folder, on
// the disk of the tests' temporary pages, so that what a test moves to the trash lands in a
// trash of its own there ("data/Trash") and never in the real user's. A program the test runs
// inherits it.
class TrashHome {
  public:
    TrashHome() : home_(saved("HOME")), dataHome_(saved("XDG_DATA_HOME")) {
        std::filesystem::create_directories(dataHome());
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    }
    // The home before, again.
    ~TrashHome() {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", dataHome_);
    }
    TrashHome(const TrashHome&) = delete;
    TrashHome& operator=(const TrashHome&) = delete;

    std::filesystem::path dataHome() const { return folder_ / "data"; }
    std::filesystem::path trash() const { return dataHome() / "Trash"; }

  private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::optional<std::string> home_;
    std::optional<std::string> dataHome_;
    TempDir folder_;
};

} // namespace qb::test
