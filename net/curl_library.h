#pragma once

#include <curl/curl.h>

namespace qb {

// libcurl, loaded when the first link is checked rather than when the program starts. Most runs
// check no link, and loading libcurl with the thirty libraries it needs takes longer than
// cleaning a typical page.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Loads libcurl on the first call; later calls return the same functions. Throws
// std::runtime_error naming the library when it cannot be loaded.
const CurlLibrary& curlLibrary();

} // namespace qb
