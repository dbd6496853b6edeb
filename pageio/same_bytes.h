#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qb {

// Whether the file `page` holds exactly `bytes`: its size first, then its bytes 64 KiB at a time.
// A file that cannot be opened or read throws its FileError (FileAction::open, read).
bool fileHolds(const std::filesystem::path& page, std::string_view bytes);

// Whether the files open as `a` and `b` (named `aName` and `bName` in errors) hold the same
// `size` bytes from their starts, read 64 KiB at a time at their offsets, so that memory stays
// flat however large they are; a file that ends sooner does not. The descriptors' own positions
// are not moved. A read that fails throws its FileError (FileAction::read).
bool sameBytes(int a, const std::filesystem::path& aName, int b, const std::filesystem::path& bName,
               std::uint64_t size);

// Whether the files `a` and `b` hold the same bytes: the sizes first, then the bytes.
bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace qb
