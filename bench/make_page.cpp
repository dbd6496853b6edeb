// Writes a page of typical markup of the given size in MiB: make_page SIZE_MIB PATH
#include "typical_page.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_page SIZE_MIB PATH\n";
        return 2;
    }
    const auto mib = std::strtoull(argv[1], nullptr, 10);
    qb::bench::writeTypicalPage(argv[2], static_cast<std::size_t>(mib) << 20);
    return 0;
}
