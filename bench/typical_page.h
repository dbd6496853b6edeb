#pragma once

#include <cstddef>
#include <filesystem>

namespace qb::bench {

// Writes a page of about `bytes` bytes of typical Word-export markup in Windows-1251: a style
// sheet, paragraphs with classes and inline styles, spans, images, anchors, tables. Like the
// Word exports and old hand-made sites it stands for, it has a tag every 45 bytes or so.
void writeTypicalPage(const std::filesystem::path& path, std::size_t bytes);

} // namespace qb::bench
