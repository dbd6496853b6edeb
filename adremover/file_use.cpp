#include "adremover/file_use.h"

#include "pageio/byte_writer.h"
#include "pageio/page_checks.h"
#include "pageio/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace qb {

namespace {

namespace fs = std::filesystem;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool startsValueSegment(char c) {
    return c == '"' || c == '\'' || c == '=' || c == '/' || c == '\\' || isBlank(c);
}

bool endsValue(char c) {
    return c == '"' || c == '\'' || c == '?' || c == '#' || c == '>' || isBlank(c);
}

// The page's whole text, a UTF-16 or UTF-32 page's in UTF-8; empty for a folder.
std::string pageText(const fs::path& page) {
    const PageTarget target = resolvePage(page);
    if (S_ISDIR(target.status.st_mode)) {
        return {};
    }
    requireRegularFile(page, target.status);
    TextReader in;
    in.open(target.path, static_cast<std::uint64_t>(target.status.st_size));
    in.decodeAs(pageEncoding(target.path, in));
    std::string text;
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        text.push_back(c);
    }
    return text;
}

// The text outside the page's block, cut as the ad remover cuts it; the whole text when the page
// holds no whole block.
std::string textOutsideBlock(const fs::path& page, const AdMarkers& markers) {
    std::string text = pageText(page);
    TextReader in;
    in.openBytes(std::vector<char>(text.begin(), text.end()), page);
    ByteWriter out;
    out.keepInMemory(SIZE_MAX, [](ByteWriter&) { throw std::logic_error("no room for the text"); });
    if (cutAdBlock(in, out, markers).result != BlockSearch::cut) {
        out.abandon();
        return text;
    }
    const std::vector<char> outside = out.takeMemory();
    return {outside.begin(), outside.end()};
}

std::string realPathOf(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? fs::absolute(path).native() : real.native();
}

} // namespace

bool namesFile(std::string_view text, std::string_view name) {
    if (name.empty()) {
        return false;
    }
    std::string lowerText(text);
    std::string lowerName(name);
    std::ranges::transform(lowerText, lowerText.begin(), lowerAscii);
    std::ranges::transform(lowerName, lowerName.begin(), lowerAscii);
    for (std::size_t at = lowerText.find(lowerName); at != std::string::npos;
         at = lowerText.find(lowerName, at + 1)) {
        const std::size_t end = at + lowerName.size();
        if (at > 0 && startsValueSegment(lowerText[at - 1]) &&
            (end == lowerText.size() || endsValue(lowerText[end]))) {
            return true;
        }
    }
    return false;
}

std::set<fs::path> filesInUse(const std::vector<fs::path>& pages,
                              const std::vector<fs::path>& files, const AdMarkers& markers) {
    std::vector<std::string> realFiles;
    for (const fs::path& file : files) {
        realFiles.push_back(realPathOf(file));
    }
    std::set<fs::path> used;
    for (const fs::path& page : pages) {
        if (used.size() == files.size()) {
            break;
        }
        const std::string realPage = realPathOf(page);
        std::optional<std::string> text;
        try {
            text = textOutsideBlock(page, markers);
        } catch (const std::exception&) {
            // Unread, the page may use any of them.
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!text || realFiles[i] == realPage ||
                namesFile(*text, files[i].filename().native())) {
                used.insert(files[i]);
            }
        }
    }
    return used;
}

} // namespace qb
