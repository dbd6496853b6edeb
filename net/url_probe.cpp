#include "net/url_probe.h"

#include "net/curl_library.h"
#include "net/link_target.h"

#include <cstdlib>
#include <curl/curl.h>
#include <memory>

namespace qb {

namespace {

constexpr const char* kUserAgent = "InetURL:/1.0";

// Loopback addresses are never asked through a proxy: no proxy can reach this machine's own
// services. Any no_proxy list of the user is kept.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::string(value) + "," + list;
        }
    }
    return list;
}

// The address as a browser would send it: tabs and line breaks dropped, spaces and other
// control bytes %-escaped (libcurl refuses them raw); the rest is left to libcurl.
std::string requestableAddress(const std::string& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string cleaned;
    cleaned.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        if (byte <= 0x20 || byte == 0x7F) {
            cleaned += '%';
            cleaned += kHex[byte >> 4];
            cleaned += kHex[byte & 0x0F];
        } else {
            cleaned += c;
        }
    }
    return cleaned;
}

struct CurlGlobal {
    CurlGlobal() { curlLibrary().global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curlLibrary().global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

struct EasyDeleter {
    void operator()(CURL* handle) const { curlLibrary().easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curlLibrary().slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// What the header callback learns while the response comes in.
struct Transfer {
    CURL* handle = nullptr;
    long status = 0;
    bool stoppedAfterHeaders = false;
};

// Stops the transfer at the empty line that ends the headers of the final response (1xx interim
// responses are passed over), so that no body is read.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (line != "\r\n" && line != "\n") {
        return length;
    }
    long status = 0;
    curlLibrary().easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
        return length;
    }
    transfer->status = status;
    transfer->stoppedAfterHeaders = true;
    return 0; // ends the transfer with CURLE_WRITE_ERROR
}

// A body never reaches here (the headers end the transfer first); should one come, stop.
std::size_t onBody(char*, std::size_t, std::size_t, void*) {
    return 0;
}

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
    if (longer == nullptr) {
        curlLibrary().slist_free_all(list);
        return nullptr;
    }
    return HeaderList(longer);
}

bool allOk(std::initializer_list<CURLcode> results) {
    for (const CURLcode result : results) {
        if (result != CURLE_OK) {
            return false;
        }
    }
    return true;
}

// Only http and https are ever requested, whatever the address or a redirect says.
CURLcode restrictToWeb(CURL* handle) {
#if LIBCURL_VERSION_NUM >= 0x075500
    return curlLibrary().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    return curlLibrary().easy_setopt(handle, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
}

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
    transfer.handle = handle.get();
    const std::string noProxy = noProxyList();
    const std::string requested = requestableAddress(address);
    if (!setUp(handle.get(), requested, settings, noProxy, headers.get(), transfer)) {
        return false;
    }
    const CURLcode result = curlLibrary().easy_perform(handle.get());
    if (transfer.stoppedAfterHeaders) {
        return answersOk(transfer.status);
    }
    long status = 0;
    curlLibrary().easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    return result == CURLE_OK && answersOk(status);
}

} // namespace

void prepareForRequests() {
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
        LocalTargets targets;
        return localLinkAnswers(targets, value, pageFolder);
    } catch (...) {
    }
    return false;
}

} // namespace qb
