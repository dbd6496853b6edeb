#include "app/error_reasons.h"

#include "app/file_commands.h"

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

// The program's own reasons (the codes of pageErrorCategory()).
std::string pageReason(PageErrc code) {
    switch (code) {
    case PageErrc::notRegularFile:
        return "это не обычный файл";
    case PageErrc::invalidText:
        return "текст не соответствует кодировке страницы; страница оставлена как была";
    case PageErrc::changedWhileCleaned:
        return "другая программа изменила страницу во время обработки; страница оставлена "
               "такой, какой та её записала, обработайте её ещё раз";
    case PageErrc::backupNameTaken:
        return "имя резервной копии занято папкой, ссылкой или устройством; страница оставлена "
               "как была";
    case PageErrc::noBackup:
        return "резервной копии (имя страницы + \"~\") нет";
    case PageErrc::backupSelected:
        return "это резервная копия (имя оканчивается на \"~\"), она не обрабатывается";
    case PageErrc::endMarkInside:
        return "метка конца файла (байт 26) стоит не в конце страницы: это не текстовая "
               "страница или она повреждена; страница оставлена как была";
    }
    return "неизвестная ошибка";
}

std::string textFault(TextFault fault) {
    switch (fault) {
    case TextFault::shorterThanMark:
        return "страница короче своей метки порядка байтов";
    case TextFault::lastCharacterCut:
        return "последний символ обрезан";
    case TextFault::onlyMark:
        return "в странице нет ничего, кроме метки порядка байтов";
    case TextFault::pastLastCodePoint:
        return "значение больше U+10FFFF";
    case TextFault::surrogateValue:
        return "значение из области суррогатов";
    case TextFault::lowSurrogateAlone:
        return "младший суррогат без старшего";
    case TextFault::highSurrogateAlone:
        return "старший суррогат без младшего";
    case TextFault::none:
    case TextFault::newTextNotUtf8:
        break;
    }
    return {};
}

std::string encodingName(WideEncoding encoding) {
    return encoding == WideEncoding::none ? "однобайтовая" : std::string(nameOf(encoding));
}

std::string readFailed(const FileError& error) {
    return error.code() == PageErrc::endMarkInside ? "Страница не обработана"
                                                   : "Не удалось прочитать файл";
}

std::string renameFailed(const FileError& error) {
    return "Не удалось переименовать \"" + error.detail().from.string() + "\" в";
}

std::string linkFailed(const FileError& error) {
    return error.code() == PageErrc::notRegularFile ? "Ссылка ведёт не к странице"
                                                    : "Ссылка не ведёт к существующему файлу";
}

std::string decodeFailed(const FileError& error) {
    const FileErrorDetail& detail = error.detail();
    return "Страница не обработана: " + encodingName(detail.encoding) + ", байт " +
           std::to_string(detail.bytePosition) + ": " + textFault(detail.fault);
}

std::string encodeFailed(const FileError& error) {
    const FileErrorDetail& detail = error.detail();
    return "Страница не обработана: новый текст не в UTF-8 (байт " +
           std::to_string(detail.bytePosition) + " текста), в " + encodingName(detail.encoding) +
           " он не записан";
}

// How a message starts for each action: its text, or for an action worded after the error (the
// file renamed, the code, the text's fault) the function that words it.
struct FailedAction {
    FileAction action;
    const char* text;
    std::string (*words)(const FileError& error) = nullptr;
};

constexpr FailedAction kFailedActions[] = {
    {FileAction::open, "Не удалось открыть файл"},
    {FileAction::read, nullptr, readFailed},
    {FileAction::write, "Не удалось записать файл"},
    {FileAction::create, "Не удалось создать файл"},
    {FileAction::close, "Не удалось закрыть файл"},
    {FileAction::remove, "Не удалось удалить файл"},
    {FileAction::flush, "Не удалось записать файл на диск"},
    {FileAction::flushFolder, "Не удалось записать папку на диск"},
    {FileAction::rename, nullptr, renameFailed},
    {FileAction::backUp, "Не удалось сохранить резервную копию"},
    {FileAction::putBackOldText, "Страница заменена, но её прежний текст остался в файле"},
    {FileAction::replacePage, "Страница не заменена"},
    {FileAction::restorePage, "Страница не восстановлена"},
    {FileAction::followLink, nullptr, linkFailed},
    {FileAction::decodePage, nullptr, decodeFailed},
    {FileAction::encodePage, nullptr, encodeFailed},
};
static_assert(wordsEveryAction(kFailedActions));

// What failed, as the message starts: "Не удалось открыть файл".
std::string failedAction(const FileError& error) {
    const FailedAction& row = rowOf(kFailedActions, error.action());
    return row.words != nullptr ? row.words(error) : row.text;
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

QString fileErrorMessage(const FileError& error) {
    const std::string head = failedAction(error) + " \"" + error.path().string() + "\": ";
    const std::error_code& code = error.code();
    if (isSystemError(code)) {
        return QString::fromLocal8Bit(head) + systemErrorReason(code.value());
    }
    if (code == PageErrc::endMarkInside) {
        return QString::fromLocal8Bit(head + "байт " + std::to_string(error.detail().bytePosition) +
                                      " — " + pageReason(PageErrc::endMarkInside));
    }
    if (code.category() == pageErrorCategory()) {
        return QString::fromLocal8Bit(head + pageReason(static_cast<PageErrc>(code.value())));
    }
    return QString::fromLocal8Bit(head + code.message());
}

QString notMovedToTrashMessage(const NotMovedToTrash& error) {
    const QString file = QString::fromLocal8Bit(error.file().string());
    const QString why = error.trash().empty()
                            ? QStringLiteral("его не удалось переместить в корзину")
                            : QStringLiteral("не удалось создать корзину \"%1\"")
                                  .arg(QString::fromLocal8Bit(error.trash().string()));
    return QStringLiteral("Файл \"%1\" не удалён: %2, а без корзины удаление нельзя было бы "
                          "отменить. Файл оставлен на месте.")
        .arg(file, why);
}

QString errorMessage(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        return fileErrorMessage(*fileError);
    }
    if (const auto* notMoved = dynamic_cast<const NotMovedToTrash*>(&error)) {
        return notMovedToTrashMessage(*notMoved);
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace qb::app
