/*
 * Tells whether a single link answers, by a blocking GET for a web address and by a table look-up
 * for a local one. A web request gets its own libcurl handle, and the header callback ends it on
 * purpose as soon as the final status is known. That status travels back through a Transfer on the
 * caller's stack, so a transfer libcurl reports as failed can still be a good answer. Exceptions
 * become false at the two public probing functions.
 */
#include "net/url_probe.h"

#include "net/curl_library.h"
#include "net/link_target.h"
#include "net/request_setup.h"

#include <curl/curl.h>
#include <memory>
#include <optional>

namespace qb {

namespace {

constexpr const char* kUserAgent = "InetURL:/1.0";

// Ties libcurl's global set-up and clean-up to one object's lifetime; prepareForRequests holds the
// single instance.
struct CurlGlobal {
    CurlGlobal() { curlLibrary().global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curlLibrary().global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

// What the header callback learns while the response comes in.
struct Transfer {
    CURL* handle = nullptr;
    long status = 0;
    // Tells the deliberate stop from a real failure, since the result code of easy_perform alone
    // reports an error for both.
    bool stoppedAfterHeaders = false;
};

// Stops the transfer at the empty line that ends the headers of the final response (1xx interim
// responses are passed over), so that no body is read.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::optional<long> status =
        finalStatusAt(std::string_view(data, length), transfer->handle);
    if (!status) {
        return length;
    }
    transfer->status = *status;
    transfer->stoppedAfterHeaders = true;
    return 0; // ends the transfer with CURLE_WRITE_ERROR
}

// A body never reaches here (the headers end the transfer first); should one come, stop.
std::size_t onBody(char*, std::size_t, std::size_t, void*) {
    return 0;
}

// A non-zero return makes libcurl abort the transfer. The flag is atomic because another thread
// may set it while this one is inside easy_perform; with no flag the request runs to its end or
// its timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

HeaderList cacheBypassHeaders() {
    curl_slist* list = curlLibrary().slist_append(nullptr, "Cache-Control: no-cache");
    if (list == nullptr) {
        return nullptr;
    }
    curl_slist* longer = curlLibrary().slist_append(list, "Pragma: no-cache");
    // A failed append leaves the old list untouched and still owned here, so it has to be freed
    // before giving up.
    if (longer == nullptr) {
        curlLibrary().slist_free_all(list);
        return nullptr;
    }
    return HeaderList(longer);
}

// The calls in the braced list have all run, in order, before this looks at their results: a
// failed option does not keep the later ones from being set.
bool allOk(std::initializer_list<CURLcode> results) {
    for (const CURLcode result : results) {
        if (result != CURLE_OK) {
            return false;
        }
    }
    return true;
}

// libcurl copies the string options but keeps bare pointers to `headers`, `transfer` and the
// cancel flag, so these must outlive the transfer. The progress callback that watches the flag
// runs only because NOPROGRESS is turned off, and NOSIGNAL keeps timeouts from using signals,
// which do not suit worker threads.
bool setUp(CURL* handle, const std::string& address, const ProbeSettings& settings,
           const std::string& noProxy, curl_slist* headers, Transfer& transfer) {
    return allOk({
        curlLibrary().easy_setopt(handle, CURLOPT_URL, address.c_str()),
        restrictToWeb(handle),
        curlLibrary().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L),
        curlLibrary().easy_setopt(handle, CURLOPT_HTTPGET, 1L),
        curlLibrary().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L),
        curlLibrary().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                                  static_cast<long>(settings.connectTimeout.count())),
        curlLibrary().easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                                  static_cast<long>(settings.requestTimeout.count())),
        curlLibrary().easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent),
        curlLibrary().easy_setopt(handle, CURLOPT_HTTPHEADER, headers),
        curlLibrary().easy_setopt(handle, CURLOPT_NOPROXY, noProxy.c_str()),
        curlLibrary().easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L),
        curlLibrary().easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader),
        curlLibrary().easy_setopt(handle, CURLOPT_HEADERDATA, &transfer),
        curlLibrary().easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody),
        curlLibrary().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L),
        curlLibrary().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress),
        curlLibrary().easy_setopt(handle, CURLOPT_XFERINFODATA, settings.cancel),
    });
}

// Other statuses count as not answering, even close ones such as 204 or 301.
bool answersOk(long status) {
    return status == 200 || status == 302;
}

bool askAddress(const std::string& address, const ProbeSettings& settings) {
    prepareForRequests();
    EasyHandle handle(curlLibrary().easy_init());
    HeaderList headers = cacheBypassHeaders();
    if (!handle || !headers) {
        return false;
    }
    Transfer transfer;
    // onHeader reads the response status from this handle, so it must be set before the transfer
    // starts.
    transfer.handle = handle.get();
    const std::string noProxy = noProxyList();
    const std::string requested = requestableAddress(address);
    if (!setUp(handle.get(), requested, settings, noProxy, headers.get(), transfer)) {
        return false;
    }
    const CURLcode result = curlLibrary().easy_perform(handle.get());
    // Looked at before `result`, which is CURLE_WRITE_ERROR after the deliberate stop and would
    // turn every 200 into a failure.
    if (transfer.stoppedAfterHeaders) {
        return answersOk(transfer.status);
    }
    long status = 0;
    curlLibrary().easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // Without that stop, both a clean end and a good status are needed: a time-out before the
    // headers end answers false.
    return result == CURLE_OK && answersOk(status);
}

} // namespace

void prepareForRequests() {
    // A function-local static is built once even when several threads arrive together, the others
    // waiting until it is done; its destructor runs at process exit.
    static const CurlGlobal global;
}

bool webAddressAnswers(const std::string& address, const ProbeSettings& settings) {
    try {
        return askAddress(address, settings);
    } catch (...) {
        return false;
    }
}

bool urlProbe(std::string_view value, const std::filesystem::path& pageFolder,
              const ProbeSettings& settings) {
    try {
        if (isWebAddress(value)) {
            return webAddressAnswers(std::string(value), settings);
        }
        // The table lives for this call only, so nothing looked up here is reused by the next one.
        LocalTargets targets;
        return localLinkAnswers(targets, value, pageFolder);
    } catch (...) {
    }
    return false;
}

} // namespace qb
