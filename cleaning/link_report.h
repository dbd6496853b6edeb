#pragma once

#include "pageio/whole_file_writer.h"

#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// Asks whether a link answers. Implemented by the network layer; the core never talks to the
// network itself.
class LinkProber {
  public:
    virtual ~LinkProber() = default;
    // Whether the computer has a network connection at all.
    virtual bool isConnected() = 0;
    // Starts asking whether the link value (without its enclosing quotes) answers, for a link
    // found in a page of `pageFolder`. The answer may come later: probes run side by side, and
    // probes of the same link within one command may share one request.
    virtual std::shared_future<bool> probe(std::string_view value,
                                           const std::filesystem::path& pageFolder) = 0;
};

// The link report "Ссылки.txt": a heading per page and one line per quoted link value, every
// line ending with CR LF. Page paths and link values are written byte for byte. A link line waits
// for its probe's answer; lines reach the file in the order they were added, as soon as every
// line before them is complete.
class LinkReport {
  public:
    static constexpr std::string_view kFileName = "Ссылки.txt";

    // Starts the report. An existing one stays as it was until the new one is complete
    // (pageio/whole_file_writer.h).
    void create(const std::filesystem::path& path);
    // Waits for the outstanding answers, writes every line, and puts the complete report in
    // place of the earlier one.
    void close();
    bool isOpen() const noexcept { return file_.isOpen(); }

    // An empty line, eleven spaces + the page path + " :", and another empty line.
    void writeHeading(std::string_view pagePath);
    // The line of a quoted link value (quotes included): "     " + value when it holds a "#",
    // else "ext  " + value, followed by "     OK" when the probe answers true.
    void writeLink(std::string_view linkValue, std::optional<std::shared_future<bool>> answer);

  private:
    struct PendingLine {
        std::string text;
        std::optional<std::shared_future<bool>> answer; // "     OK" is added when true
    };

    void add(PendingLine line);
    // Writes the complete lines at the front; with `wait`, waits for every answer first.
    void writeCompleted(bool wait);

    WholeFileWriter file_;
    std::deque<PendingLine> pending_;
};

} // namespace qb
