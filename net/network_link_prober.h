#pragma once

#include "cleaning/link_report.h"
#include "net/link_probe_pool.h"

namespace qb {

// The link prober of the command line and the desktop: connectivity from the machine's
// interfaces and routes, links probed side by side over HTTP(S) by a pool that lives as long as
// the prober (one cleaning command).
class NetworkLinkProber : public LinkProber {
  public:
    explicit NetworkLinkProber(ProbeSettings settings = {});

    bool isConnected() override;
    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override;

  private:
    LinkProbePool pool_;
};

} // namespace qb
