#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

struct ProbeSettings {
    std::chrono::milliseconds connectTimeout{10'000}; // to open the connection
    std::chrono::milliseconds requestTimeout{20'000}; // for the whole request
    // When set, a request in progress is given up (answering false) once this turns true.
    const std::atomic<bool>* cancel = nullptr;
};

// Whether a link value (without its enclosing quotes) found in a page of `pageFolder` answers:
// - an http:// or https:// address (any letter case) answers when a GET of it is answered with
//   status 200 or 302; redirects are not followed and nothing but the headers is read;
// - a local link answers when its file or folder exists and, when it has a fragment, its page
//   holds that anchor (no request; see localLinkAnswers);
// - "#...", "//..." and every other scheme never answer (no request).
// Never throws: any failure answers false.
bool urlProbe(std::string_view value, const std::filesystem::path& pageFolder,
              const ProbeSettings& settings = {});

// Asks an http(s) address as urlProbe does. Only http and https are ever requested.
bool webAddressAnswers(const std::string& address, const ProbeSettings& settings = {});

// Readies libcurl for use from several threads; done once per process, before the first request.
void prepareForRequests();

} // namespace qb
