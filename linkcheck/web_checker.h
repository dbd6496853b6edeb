#pragma once

#include <future>
#include <string>

namespace qb {

// What asking a web address (http or https) came to.
struct WebAnswer {
    enum class Outcome {
        ok,               // answered with a 2xx status, after any redirects
        httpError,        // answered with another status (`status`), after any redirects
        tooManyRedirects, // more redirects than may be followed
        timedOut,         // no complete answer within the time of a request
        failed,           // no answer at all (`detail`: why, e.g. the address cannot be resolved)
    };
    Outcome outcome = Outcome::failed;
    long status = 0;          // the final HTTP status, when one came
    std::string finalAddress; // where the redirects led; empty when there were none
    std::string detail;       // for failed: the reason as the transfer library words it
};

// Asks web addresses whether they answer. Implemented by the network layer; the link check
// never talks to the network itself. Each address is asked once per checker: asking again shares
// the first answer. The answer may come later: addresses are asked side by side.
class WebLinkChecker {
  public:
    virtual ~WebLinkChecker() = default;
    // `address` is the link's value as found (character references decoded, blanks taken off),
    // starting with "http://" or "https://" in any letter case.
    virtual std::shared_future<WebAnswer> ask(const std::string& address) = 0;
};

} // namespace qb
