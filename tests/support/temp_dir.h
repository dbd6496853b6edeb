#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qb::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);
// Names of the entries of a folder, sorted.
std::string listFolder(const std::filesystem::path& folder);

// The shared corpus of real pages, or an empty path when this checkout has none.
std::filesystem::path corpusDir();

} // namespace qb::test
