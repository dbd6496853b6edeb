#include "cleaning/link_report.h"

namespace qb {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

void LinkReport::create(const std::filesystem::path& path) { out_.create(path); }

void LinkReport::close() { out_.close(); }

void LinkReport::writeHeading(std::string_view pagePath) {
    out_.writeBytes(kLineEnd);
    out_.writeBytes("           ");
    out_.writeBytes(pagePath);
    out_.writeBytes(" :");
    out_.writeBytes(kLineEnd);
    out_.writeBytes(kLineEnd);
}

void LinkReport::writeLine(std::string_view line) {
    out_.writeBytes(line);
    out_.writeBytes(kLineEnd);
}

} // namespace qb
