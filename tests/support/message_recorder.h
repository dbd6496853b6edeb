// What a command tells the user, recorded for the tests: its messages and the pages it finished.
#pragma once

#include "batch/page_outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

class Recorder : public MessageSink {
  public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void pageFinished(const PageOutcome& outcome) override { finished.push_back(outcome); }

    std::vector<std::string> messages;
    std::vector<PageOutcome> finished;
};

} // namespace qb::test
