#pragma once

#include "cleaning/link_report.h"

namespace qb {

// The link prober of the command line and the desktop: connectivity from the machine's
// interfaces and routes.
class NetworkLinkProber : public LinkProber {
  public:
    bool isConnected() override;
    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override;
};

} // namespace qb
