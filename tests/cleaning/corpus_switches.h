// The switch combinations the cleaning command runs under over the shared corpus, and a prober
// that answers without a network.
#pragma once

#include "cleaning/cleaning_command.h"
#include "options/property_table.h"

#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

// Answers every probe at once, without a network: links to web addresses answer, others do not.
class LocalProber : public LinkProber {
  public:
    bool isConnected() override { return true; }
    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override {
        (void)pageFolder;
        ++probes;
        std::promise<bool> answer;
        answer.set_value(value.find("http") != std::string_view::npos);
        return answer.get_future().share();
    }
    std::size_t probes = 0;
};

struct Combination {
    std::string name;
    CleaningOptions options;
};

inline CleaningOptions withOverrides(bool all, bool exceptTables) {
    CleaningOptions options;
    options.removeStyleOverrides = all;
    options.removeStyleOverridesExceptTables = exceptTables;
    return options;
}

inline std::vector<Combination> combinations() {
    std::vector<Combination> list;
    list.push_back({"defaults", CleaningOptions()});

    CleaningOptions keepAll = withOverrides(false, false);
    useAllProperties(keepAll);
    list.push_back({"all properties kept, overrides off", keepAll});

    CleaningOptions keepNone = withOverrides(true, false);
    for (const auto& property : propertySwitches()) {
        keepNone.*property.member = false;
    }
    keepNone.removeSpanDiv = true;
    list.push_back({"no properties kept, overrides everywhere, spans removed", keepNone});

    CleaningOptions keepImports = withOverrides(false, true);
    keepImports.removeStyleImports = false;
    keepImports.removeSpanDiv = false;
    list.push_back({"imports and spans kept, overrides outside tables", keepImports});

    CleaningOptions links;
    links.checkLinks = true;
    list.push_back({"links checked", links});
    return list;
}

} // namespace qb::test
