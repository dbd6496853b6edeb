/*
 * Fills a table of libcurl functions at run time. The first call of curlLibrary runs load, which
 * opens the library and has resolve look up one symbol per field; later calls return the same
 * table. Nothing in libcurl is called here, global_init included, so that is left to the table's
 * users.
 */
#include "net/curl_library.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace qb {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// Function is deduced from the field, and the cast takes whatever address dlsym finds. The
// compiler therefore cannot notice a name paired with the wrong field.
template <typename Function> void resolve(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string(kLibraryName) + ": " + name + " is missing");
    }
    function = reinterpret_cast<Function>(symbol);
}

CurlLibrary load() {
    // Kept loaded for the rest of the program: handles and the global state live in it.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = ::dlerror();
        throw std::runtime_error(std::string("cannot load ") + kLibraryName + ": " +
                                 (why != nullptr ? why : "unknown error"));
    }
    // Starts with null pointers: a field added to CurlLibrary stays null until it gets its own
    // resolve line.
    CurlLibrary curl{};
    resolve(library, "curl_global_init", curl.global_init);
    resolve(library, "curl_global_cleanup", curl.global_cleanup);
    resolve(library, "curl_easy_init", curl.easy_init);
    resolve(library, "curl_easy_setopt", curl.easy_setopt);
    resolve(library, "curl_easy_perform", curl.easy_perform);
    resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
    resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
    resolve(library, "curl_slist_append", curl.slist_append);
    resolve(library, "curl_slist_free_all", curl.slist_free_all);
    resolve(library, "curl_easy_strerror", curl.easy_strerror);
    resolve(library, "curl_getdate", curl.getdate);
    resolve(library, "curl_multi_init", curl.multi_init);
    resolve(library, "curl_multi_add_handle", curl.multi_add_handle);
    resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle);
    resolve(library, "curl_multi_perform", curl.multi_perform);
    resolve(library, "curl_multi_poll", curl.multi_poll);
    resolve(library, "curl_multi_wakeup", curl.multi_wakeup);
    resolve(library, "curl_multi_info_read", curl.multi_info_read);
    resolve(library, "curl_multi_cleanup", curl.multi_cleanup);
    resolve(library, "curl_url", curl.url);
    resolve(library, "curl_url_set", curl.url_set);
    resolve(library, "curl_url_get", curl.url_get);
    resolve(library, "curl_url_cleanup", curl.url_cleanup);
    resolve(library, "curl_free", curl.free);
    return curl;
}

} // namespace

const CurlLibrary& curlLibrary() {
    // Initialization is thread-safe, with other callers waiting for it. If load throws, the table
    // stays uninitialized and the next call tries again.
    static const CurlLibrary curl = load();
    return curl;
}

} // namespace qb
