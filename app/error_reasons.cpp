#include "app/error_reasons.h"

#include "pageio/file_error.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace qb::app {

namespace {

struct Reason {
    int errorNumber;
    const char* text;
};

constexpr Reason kReasons[] = {
    {ENOENT, "нет такого файла или каталога"},
    {EACCES, "отказано в доступе"},
    {EPERM, "операция не позволена"},
    {ENOSPC, "на диске не осталось места"},
    {EDQUOT, "превышена дисковая квота"},
    {EROFS, "файловая система доступна только для чтения"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {EIO, "ошибка ввода-вывода"},
    {EISDIR, "это каталог"},
    {ENOTDIR, "часть пути не является каталогом"},
    {EEXIST, "файл уже существует"},
    {EBUSY, "устройство или ресурс занято"},
    {ETXTBSY, "файл занят"},
    {ELOOP, "слишком много уровней символических ссылок"},
    {EMFILE, "открыто слишком много файлов"},
    {EFBIG, "файл слишком велик"},
};

bool isSystemError(const std::error_code& code) {
    return code.category() == std::system_category() || code.category() == std::generic_category();
}

} // namespace

QString systemErrorReason(int errorNumber) {
    for (const Reason& reason : kReasons) {
        if (reason.errorNumber == errorNumber) {
            return QString::fromUtf8(reason.text);
        }
    }
    return QStringLiteral("системная ошибка %1").arg(errorNumber);
}

QString errorMessage(const std::exception& error) {
    const std::string text = error.what();
    if (const auto* fileError = dynamic_cast<const qb::FileError*>(&error)) {
        const std::string reason = fileError->code().message();
        if (isSystemError(fileError->code()) && !reason.empty() && text.ends_with(reason)) {
            return QString::fromLocal8Bit(text.substr(0, text.size() - reason.size())) +
                   systemErrorReason(fileError->code().value());
        }
    }
    return QString::fromLocal8Bit(text);
}

} // namespace qb::app
