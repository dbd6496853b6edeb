#pragma once

#include "batch/ui_text.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

// The text a page command shows when the user's list is empty.
inline constexpr std::string_view kNoFileSelectedMessage =
    QB_UI_TEXT("qb::Messages", "Вы не выбрали файл!");

enum class PageStatus {
    cleaned,   // replaced by its new text
    unchanged, // its new text is the text it holds: left untouched, no backup made
    skipped,   // a folder
    failed,
};

// Whether the page holds its new text now: replaced by it, or holding it already.
constexpr bool holdsNewText(PageStatus status) noexcept {
    return status == PageStatus::cleaned || status == PageStatus::unchanged;
}

// What became of one selected page.
struct PageOutcome {
    std::filesystem::path page;
    PageStatus status = PageStatus::failed;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    // Why the page failed: the error that failed it (a FileError most often), or the command's
    // own reason for leaving it as it is. Each front end words it.
    std::exception_ptr error;
};

// The plain English line of `error` (its what()), empty when there is none: for logs and tests.
std::string errorText(const std::exception_ptr& error);

// The notes a page command gives besides each page's fate.
enum class Notice {
    noFileSelected, // the user's list is empty
    connected,      // the link check found a connection
    notConnected,   // the link check found none
    operationDone,  // the cleaning command has replaced a page
    inputError,     // the ad remover found no block in a page
    adsRemoved,     // the ad remover went through its list
};

// Where a page command's messages go: the desktop shows each in a modal box, the command line
// prints or counts them.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Returns when the user has read the message.
    virtual void showMessage(std::string_view text) = 0;
    // A notice of the command's, with the text the design gives it: shown as that text, unless
    // the sink words the notice its own way.
    virtual void showNotice(Notice notice, std::string_view text) {
        (void)notice;
        showMessage(text);
    }
    // Called once per page when its fate is known, before its completion message.
    virtual void pageFinished(const PageOutcome& outcome) { (void)outcome; }
    // Whether the user, answering the message after a page, asked to stop the run there.
    virtual bool stopAsked() { return false; }
};

} // namespace qb
