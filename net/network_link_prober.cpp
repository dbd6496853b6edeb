/*
 * Forwards both questions of the link prober interface: connectivity is measured afresh on each
 * call, while probes share the answers remembered by one pool.
 */
#include "net/network_link_prober.h"

#include "net/connectivity_check.h"

namespace qb {

NetworkLinkProber::NetworkLinkProber(ProbeSettings settings) : pool_(settings) {}

bool NetworkLinkProber::isConnected() {
    return isConnectedToNetwork();
}

std::shared_future<bool> NetworkLinkProber::probe(std::string_view value,
                                                  const std::filesystem::path& pageFolder) {
    return pool_.probe(value, pageFolder);
}

} // namespace qb
