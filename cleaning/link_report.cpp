/*
 * Queues the report's lines and writes them in the order they were added. A line whose probe has
 * not answered holds back every line behind it; adding a line flushes what is complete at the
 * front, and closing waits for the rest.
 */
#include "cleaning/link_report.h"

#include <chrono>

namespace qb {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kAnswered = "     OK";
// Lines waiting for answers are bounded: past this many, the oldest answer is waited for.
constexpr std::size_t kMostPendingLines = 1024;

// A zero timeout polls without blocking. A deferred future counts as not ready until something
// waits for it.
bool isReady(const std::shared_future<bool>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void LinkReport::create(const std::filesystem::path& path) {
    pending_.clear();
    file_.create(path);
}

void LinkReport::close() {
    // get() rethrows a probe's exception, and writing can fail too; either way the new file is
    // abandoned, so a partial report does not replace the earlier one.
    try {
        writeCompleted(true);
    } catch (...) {
        file_.abandon();
        throw;
    }
    file_.finish();
}

void LinkReport::writeHeading(std::string_view pagePath) {
    std::string text(kLineEnd);
    text += "           ";
    text += pagePath;
    text += " :";
    text += kLineEnd;
    // writeCompleted adds a second line end after this text, which makes the empty line below the
    // heading.
    add({std::move(text), std::nullopt});
}

void LinkReport::writeLink(std::string_view linkValue,
                           std::optional<std::shared_future<bool>> answer) {
    const bool local = linkValue.find('#') != std::string_view::npos;
    std::string text(local ? "     " : "ext  ");
    text += linkValue;
    add({std::move(text), std::move(answer)});
}

void LinkReport::add(PendingLine line) {
    pending_.push_back(std::move(line));
    writeCompleted(false);
    while (pending_.size() > kMostPendingLines) {
        // Every line at the front without an answer has been written, so this one has one.
        pending_.front().answer->wait();
        // The front answer is ready now, so at least one line leaves the queue and the loop ends.
        writeCompleted(false);
    }
}

void LinkReport::writeCompleted(bool wait) {
    while (!pending_.empty()) {
        PendingLine& line = pending_.front();
        if (line.answer && !wait && !isReady(*line.answer)) {
            return;
        }
        ByteWriter& out = file_.out();
        out.writeBytes(line.text);
        if (line.answer && line.answer->get()) {
            out.writeBytes(kAnswered);
        }
        out.writeBytes(kLineEnd);
        pending_.pop_front();
    }
}

} // namespace qb
