#pragma once

#include "pageio/page_backup.h"

#include <CLI/CLI.hpp>
#include <string>

namespace qb::cli {

// The option --backup simple|numbered of the commands that replace pages (clean, remove-ads):
// how each replaced page keeps its previous text.
class BackupArguments {
  public:
    BackupArguments() = default;
    BackupArguments(const BackupArguments&) = delete;
    BackupArguments& operator=(const BackupArguments&) = delete;

    // Registers it on `command` (the subcommand's own CLI11 app).
    void addTo(CLI::App& command);
    BackupMode mode() const noexcept;

  private:
    std::string mode_ = "simple";
};

} // namespace qb::cli
