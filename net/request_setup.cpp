/*
 * Prepares the parts that web requests share and reads the status where their headers end; nothing
 * is kept between calls, and the functions given a handle work on the caller's transfer.
 */
#include "net/request_setup.h"

#include "net/curl_library.h"

#include <cstdlib>

namespace qb {

std::string requestableAddress(const std::string& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string cleaned;
    cleaned.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        // Each such byte becomes three characters, high half first: a space, 0x20, gives "%20" and
        // 0x7F gives "%7F".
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

std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first non-empty one wins, lower case before
        // upper; the two are not merged.
        if (value != nullptr && *value != '\0') {
            return std::string(value) + "," + list;
        }
    }
    return list;
}

CURLcode restrictToWeb(CURL* handle) {
#if LIBCURL_VERSION_NUM >= 0x075500
    return curlLibrary().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    return curlLibrary().easy_setopt(handle, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
}

std::optional<long> finalStatusAt(std::string_view headerLine, CURL* handle) {
    // libcurl passes a header line with its line ending, so the empty line is that ending alone.
    if (headerLine != "\r\n" && headerLine != "\n") {
        return std::nullopt;
    }
    long status = 0;
    curlLibrary().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
        return std::nullopt;
    }
    return status;
}

} // namespace qb
