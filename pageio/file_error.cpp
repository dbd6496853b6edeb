#include "pageio/file_error.h"

#include <cerrno>

namespace qb {

namespace {

std::string describe(const std::filesystem::path& path, const std::string& action,
                     const std::error_code& code) {
    return action + " \"" + path.string() + "\": " + code.message();
}

class PageErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "quillbrook-page"; }
    std::string message(int value) const override {
        switch (static_cast<PageErrc>(value)) {
        case PageErrc::notRegularFile:
            return "это не обычный файл";
        case PageErrc::invalidText:
            return "текст не соответствует кодировке страницы; страница оставлена как была";
        case PageErrc::changedWhileCleaned:
            return "другая программа изменила страницу во время обработки; страница оставлена "
                   "такой, какой та её записала, обработайте её ещё раз";
        case PageErrc::backupNameTaken:
            return "имя резервной копии занято папкой, ссылкой или устройством; страница "
                   "оставлена как была";
        case PageErrc::noBackup:
            return "резервной копии (имя страницы + \"~\") нет";
        }
        return "неизвестная ошибка";
    }
};

} // namespace

FileError::FileError(std::filesystem::path path, std::string action, std::error_code code)
    : std::runtime_error(describe(path, action, code)), path_(std::move(path)), code_(code) {}

FileError FileError::fromErrno(const std::filesystem::path& path, std::string action) {
    return FileError(path, std::move(action), std::error_code(errno, std::system_category()));
}

const std::error_category& pageErrorCategory() noexcept {
    static const PageErrorCategory category;
    return category;
}

std::error_code make_error_code(PageErrc e) noexcept {
    return {static_cast<int>(e), pageErrorCategory()};
}

} // namespace qb
