// Writes the bash completion of quillbrook-cli: the template with its property-name marker
// replaced by the names of the property table, so that the completion offers exactly the
// properties the command line accepts.
//   completion_words TEMPLATE OUTPUT
#include "options/property_table.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: completion_words TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string names;
    for (const qb::PropertySwitch& entry : qb::propertySwitches()) {
        names += names.empty() ? "" : " ";
        names += entry.property;
    }
    const std::string marker = "__PROPERTIES__";
    const auto at = text.find(marker);
    if (!in || at == std::string::npos) {
        std::cerr << "completion_words: no " << marker << " in " << argv[1] << '\n';
        return 1;
    }
    text.replace(at, marker.size(), names);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    return out.flush() ? 0 : 1;
}
