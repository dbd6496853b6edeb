#pragma once

#include "cleaning/cleaning_command.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string_view>

namespace qb::cli {

// What a run tells the user on standard error: the command's notes, one line per failed page,
// a progress line while the output is a terminal, and a closing summary.
class RunReport : public MessageSink {
  public:
    RunReport(std::ostream& err, std::size_t pageCount, bool showProgress);

    void showMessage(std::string_view text) override;
    // Notices are printed in English.
    void showNotice(Notice notice, std::string_view text) override;
    void pageFinished(const PageOutcome& outcome) override;
    // A failure of the run as a whole (the link report cannot be written, for one).
    void runFailed(const std::exception& error);
    // Ends the progress line and prints the summary.
    void finish();

    bool anyFailed() const noexcept { return failed_ > 0 || runFailed_; }

  private:
    void pageFailed(const std::filesystem::path& page, std::string_view reason);
    void printLine(std::string_view line);
    void showProgress(const std::filesystem::path& page);
    void clearProgress();

    std::ostream& err_;
    std::size_t pageCount_;
    bool progressEnabled_;
    bool progressShown_ = false;
    bool runFailed_ = false;
    std::size_t finished_ = 0;
    std::size_t cleaned_ = 0;
    std::size_t failed_ = 0;
    std::uint64_t bytesBefore_ = 0;
    std::uint64_t bytesAfter_ = 0;
};

} // namespace qb::cli
