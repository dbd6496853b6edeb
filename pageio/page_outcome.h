#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

// The text a page command shows when the user's list is empty.
inline constexpr std::string_view kNoFileSelectedMessage = "Вы не выбрали файл!";

enum class PageStatus { cleaned, skipped, failed };

// What became of one selected page.
struct PageOutcome {
    std::filesystem::path page;
    PageStatus status = PageStatus::failed;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    std::string error; // why the page failed
};

// Where a page command's messages go: the desktop shows each in a modal box, the command line
// prints or counts them.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Returns when the user has read the message.
    virtual void showMessage(std::string_view text) = 0;
    // Called once per page when its fate is known, before its completion message.
    virtual void pageFinished(const PageOutcome& outcome) { (void)outcome; }
};

} // namespace qb
