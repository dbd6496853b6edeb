#pragma once

#include <curl/curl.h>
#include <memory>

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
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_getdate) getdate;
    // The multi interface, which runs the link check's transfers side by side on one thread.
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
    // The URL parser, which finds an address's host.
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_free) free;
};

// Loads libcurl on the first call; later calls return the same functions. Throws
// std::runtime_error naming the library when it cannot be loaded.
const CurlLibrary& curlLibrary();

struct EasyDeleter {
    void operator()(CURL* handle) const { curlLibrary().easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curlLibrary().slist_free_all(list); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curlLibrary().multi_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

} // namespace qb
