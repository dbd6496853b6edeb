// Writes the pages of the stress runs (bench/stress.sh), one shape at a time:
//   make_stress_page typical SIZE_MIB PATH      typical markup with an advertising block at the end
//   make_stress_page anchors COUNT PATH [BASE]  COUNT anchors, half with a target of their own,
//                                                half sharing 100 targets; BASE starts every target
//   make_stress_page sheet RULES PATH           a style element of RULES Word-like rules
//   make_stress_page selector KIB PATH          a style element whose one selector is KIB KiB long
//   make_stress_page spans COUNT PATH           COUNT nested span start tags, then their end tags
//   make_stress_page pages COUNT FOLDER         COUNT small typical pages of 2 to 20 KiB, each with
//                                                an advertising block after its body tag
#include "typical_page.h"
#include "word_style_rule.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const std::string kPageHead =
    "<html>\r\n<head>\r\n<meta http-equiv=Content-Type content=\"text/html; "
    "charset=windows-1251\">\r\n</head>\r\n<body lang=RU>\r\n";
const std::string kPageTail = "</body>\r\n</html>\r\n";
// The block that quillbrook-cli remove-ads cuts out by default; its file is never there.
const std::string kAdBlock = "<!-- ADV BEGIN --><script type=\"text/javascript\" "
                             "src=\"stress-ad.js\"></script><!-- ADV END -->\r\n";
// Cyrillic text in Windows-1251 ("Съешь же ещё этих мягких французских булок").
const std::string kText = "\xd1\xfa\xe5\xf8\xfc \xe6\xe5 \xe5\xf9\xb8 \xfd\xf2\xe8\xf5 "
                          "\xec\xff\xe3\xea\xe8\xf5 \xf4\xf0\xe0\xed\xf6\xf3\xe7\xf1\xea\xe8\xf5 "
                          "\xe1\xf3\xeb\xee\xea";

std::ofstream openPage(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot create " + path.string());
    }
    return out;
}

void finishPage(std::ofstream& out, const fs::path& path) {
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::size_t count(const char* text) {
    return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

void writeTypical(std::size_t mib, const fs::path& path) {
    qb::bench::writeTypicalPage(path, mib << 20);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << kAdBlock;
    finishPage(out, path);
}

// Anchor i targets a page of its own when i is even, one of 100 shared pages when it is odd.
void writeAnchors(std::size_t anchors, const fs::path& path, const std::string& base) {
    std::ofstream out = openPage(path);
    out << kPageHead << "<p>";
    for (std::size_t i = 0; i < anchors; ++i) {
        const std::string target = i % 2 == 0 ? "page" + std::to_string(i / 2) + ".htm"
                                              : "shared" + std::to_string(i % 100) + ".htm";
        out << "<a href=\"" << base << target << "\" title=\"" << i << "\">" << kText << "</a>";
        out << (i % 10 == 9 ? "</p>\r\n<p>" : ", ");
    }
    out << "</p>\r\n" << kPageTail;
    finishPage(out, path);
}

void writeSheet(std::size_t rules, const fs::path& path) {
    std::ofstream out = openPage(path);
    out << "<html>\r\n<head>\r\n<style>\r\n<!--\r\n /* Style Definitions */\r\n";
    for (std::size_t i = 0; i < rules; ++i) {
        out << qb::bench::wordStyleRule(i);
    }
    out << "-->\r\n</style>\r\n</head>\r\n<body lang=RU>\r\n";
    for (std::size_t i = 0; i < 100; ++i) {
        out << "<p class=Style" << i * 997 % (rules == 0 ? 1 : rules) << ">" << kText << "</p>\r\n";
    }
    out << kPageTail;
    finishPage(out, path);
}

// Nothing ends a selector piece but a comma, a space, a CR or "{": text without them where a rule
// starts (a stray blob in a style element) is read as one selector.
void writeLongSelector(std::size_t kib, const fs::path& path) {
    std::ofstream out = openPage(path);
    out << "<html>\r\n<head>\r\n<style>\r\np." << std::string(kib << 10, 'x')
        << " {margin:0cm; font-size:12.0pt}\r\n</style>\r\n</head>\r\n<body lang=RU>\r\n<p>"
        << kText << "</p>\r\n"
        << kPageTail;
    finishPage(out, path);
}

// Every other span start tag has attributes, so that both ways through the span rule are taken.
void writeSpans(std::size_t spans, const fs::path& path) {
    std::ofstream out = openPage(path);
    out << kPageHead << "<p>";
    for (std::size_t i = 0; i < spans; ++i) {
        out << (i % 2 == 0 ? "<span>" : "<span style='font-size:14.0pt'>");
        if (i % 1000 == 0) {
            out << kText;
        }
    }
    out << kText;
    for (std::size_t i = 0; i < spans; ++i) {
        out << "</span>";
    }
    out << "</p>\r\n" << kPageTail;
    finishPage(out, path);
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeSmallPages(std::size_t pages, const fs::path& folder) {
    fs::create_directories(folder);
    for (std::size_t i = 0; i < pages; ++i) {
        std::ostringstream name;
        name << "p" << i << ".htm";
        const fs::path path = folder / name.str();
        // 2 to 20 KiB, spread evenly.
        qb::bench::writeTypicalPage(path, (2 + i * 7919 % 19) << 10);
        std::string text = readWhole(path);
        const std::size_t body = text.find("<body");
        const std::size_t at = body == std::string::npos ? 0 : text.find('\n', body) + 1;
        text.insert(at, kAdBlock);
        std::ofstream out = openPage(path);
        out << text;
        finishPage(out, path);
    }
}

int usage() {
    std::cerr << "usage: make_stress_page typical SIZE_MIB PATH | anchors COUNT PATH [BASE] |\n"
                 "       sheet RULES PATH | selector KIB PATH | spans COUNT PATH |\n"
                 "       pages COUNT FOLDER\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return usage();
    }
    const std::string_view shape = argv[1];
    const std::size_t n = count(argv[2]);
    const fs::path path = argv[3];
    try {
        if (shape == "typical" && argc == 4) {
            writeTypical(n, path);
        } else if (shape == "anchors" && argc <= 5) {
            writeAnchors(n, path, argc == 5 ? argv[4] : "");
        } else if (shape == "sheet" && argc == 4) {
            writeSheet(n, path);
        } else if (shape == "selector" && argc == 4) {
            writeLongSelector(n, path);
        } else if (shape == "spans" && argc == 4) {
            writeSpans(n, path);
        } else if (shape == "pages" && argc == 4) {
            writeSmallPages(n, path);
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::cerr << "make_stress_page: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
