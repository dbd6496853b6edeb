#include "net/network_link_prober.h"

#include "net/connectivity_check.h"

namespace qb {

bool NetworkLinkProber::isConnected() {
    return isConnectedToNetwork();
}

std::shared_future<bool> NetworkLinkProber::probe(std::string_view value,
                                                  const std::filesystem::path& pageFolder) {
    // Every link counts as not answering until the URL probe over libcurl is added.
    (void)value;
    (void)pageFolder;
    std::promise<bool> answer;
    answer.set_value(false);
    return answer.get_future().share();
}

} // namespace qb
