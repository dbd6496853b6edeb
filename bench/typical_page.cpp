/*
 * Builds a page from a fixed head, numbered blocks of markup and a fixed tail. Nothing in it is
 * random, so the same size gives the same bytes in every run and timings can be compared.
 */
#include "typical_page.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace qb::bench {

namespace {

// The sheet has a rule for MsoNormal but none for MsoBodyText, though the blocks use both classes.
const std::string kHead =
    "<html>\r\n<head>\r\n<meta http-equiv=Content-Type content=\"text/html; "
    "charset=windows-1251\">\r\n<style>\r\n<!--\r\np.MsoNormal, li.MsoNormal\r\n\t{margin:0cm;\r\n"
    "\tfont-size:12.0pt;\r\n\tfont-family:\"Times New Roman\";}\r\n-->\r\n</style>\r\n</head>\r\n"
    "<body lang=RU style='tab-interval:35.4pt'>\r\n<div class=Section1>\r\n";

// Cyrillic text in Windows-1251 ("Съешь же ещё этих мягких французских булок").
const std::string kText = "\xd1\xfa\xe5\xf8\xfc \xe6\xe5 \xe5\xf9\xb8 \xfd\xf2\xe8\xf5 "
                          "\xec\xff\xe3\xea\xe8\xf5 \xf4\xf0\xe0\xed\xf6\xf3\xe7\xf1\xea\xe8\xf5 "
                          "\xe1\xf3\xeb\xee\xea";

// The number goes into the text, the link and the image name, so no two blocks share a target:
// block 3 links to page3.htm#part and shows image3.gif.
std::string block(std::size_t i) {
    const std::string n = std::to_string(i);
    return "<p class=MsoNormal style='margin-left:18.0pt;text-indent:-18.0pt'><span "
           "style='font-size:14.0pt;font-family:Arial'>" +
           kText + " " + n + ". " + kText + ", " + kText +
           ".</span><span lang=EN-US> </span><o:p></o:p></p>\r\n" + "<p class=MsoBodyText>" +
           kText + ", " + kText + ", <b>" + kText + "</b> " + kText + " <a href=\"page" + n +
           ".htm#part\" title=\"x\">" + kText + "</a>.</p>\r\n" + "<p class=MsoNormal>" + kText +
           ", " + kText + ", " + kText + ". " + kText + ", " + kText + " " + kText + ".</p>\r\n" +
           "<table border=1 cellpadding=0><tr><td width=200 valign=top><p class=MsoNormal>"
           "<img width=32 height=32 src=\"image" +
           n + ".gif\" alt=\"\">" + kText + "</p></td></tr></table>\r\n";
}

} // namespace

void writeTypicalPage(const std::filesystem::path& path, std::size_t bytes) {
    // Binary mode keeps each CR LF as written, so the count below matches the bytes in the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kHead;
    std::size_t written = kHead.size();
    // The size is tested before each block: the page passes `bytes` by less than one block, plus
    // the tail, and a size no larger than the head gives no blocks.
    for (std::size_t i = 0; written < bytes; ++i) {
        const std::string b = block(i);
        out << b;
        written += b.size();
    }
    out << "</div>\r\n</body>\r\n</html>\r\n";
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace qb::bench
