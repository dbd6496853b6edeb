#include "app/error_reasons.h"

#include "app/file_commands.h"

#include <QCoreApplication>
#include <cerrno>
#include <string>
#include <system_error>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct ErrorReasons {
    Q_DECLARE_TR_FUNCTIONS(qb::app::ErrorReasons)
};

namespace {

struct Reason {
    int errorNumber;
    const char* text;
};

constexpr Reason kReasons[] = {
    {ENOENT, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "нет такого файла или каталога")},
    {EACCES, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "отказано в доступе")},
    {EPERM, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "операция не позволена")},
    {ENOSPC, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "на диске не осталось места")},
    {EDQUOT, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "превышена дисковая квота")},
    {EROFS,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "файловая система доступна только для чтения")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "слишком длинное имя файла")},
    {EIO, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "ошибка ввода-вывода")},
    {EISDIR, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "это каталог")},
    {ENOTDIR, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "часть пути не является каталогом")},
    {EEXIST, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "файл уже существует")},
    {EBUSY, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "устройство или ресурс занято")},
    {ETXTBSY, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "файл занят")},
    {ELOOP,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "слишком много уровней символических ссылок")},
    {EMFILE, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "открыто слишком много файлов")},
    {EFBIG, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "файл слишком велик")},
};

// The program's own reasons (the codes of pageErrorCategory()).
QString pageReason(PageErrc code) {
    switch (code) {
    case PageErrc::notRegularFile:
        return ErrorReasons::tr("это не обычный файл");
    case PageErrc::invalidText:
        return ErrorReasons::tr(
            "текст не соответствует кодировке страницы; страница оставлена как была");
    case PageErrc::changedWhileCleaned:
        return ErrorReasons::tr(
            "другая программа изменила страницу во время обработки; страница оставлена "
            "такой, какой та её записала, обработайте её ещё раз");
    case PageErrc::backupNameTaken:
        return ErrorReasons::tr(
            "имя резервной копии занято папкой, ссылкой или устройством; страница оставлена "
            "как была");
    case PageErrc::noBackup:
        return ErrorReasons::tr("резервной копии (имя страницы + \"~\") нет");
    case PageErrc::backupSelected:
        return ErrorReasons::tr(
            "это резервная копия (имя оканчивается на \"~\"), она не обрабатывается");
    case PageErrc::endMarkInside:
        return ErrorReasons::tr(
            "метка конца файла (байт 26) стоит не в конце страницы: это не текстовая "
            "страница или она повреждена; страница оставлена как была");
    case PageErrc::backupNotOurs:
        return ErrorReasons::tr(
            "этот файл сделал не Quillbrook (на нём нет отметки Quillbrook: это копия, которую "
            "сохранил редактор, или копия прежней версии программы), поэтому он не считается "
            "резервной копией страницы; страница и файл оставлены как были");
    case PageErrc::backupCannotBeTold:
        return ErrorReasons::tr(
            "файловая система не хранит отметок (расширенных атрибутов), и нельзя узнать, "
            "сделал ли этот файл Quillbrook; страница и файл оставлены как были");
    case PageErrc::pageWriteProtected:
        return ErrorReasons::tr("страница защищена от записи; она оставлена как была. Чтобы её "
                                "обработать, разрешите запись в неё");
    case PageErrc::ownerNotKept:
        return ErrorReasons::tr(
            "страница принадлежит другому пользователю или группе, в которую вы не входите, и "
            "новая версия не сохранила бы её владельца и группу; страница оставлена как была");
    case PageErrc::notText:
        return ErrorReasons::tr("это двоичные данные, а не текстовая страница; файл оставлен "
                                "как был");
    }
    return ErrorReasons::tr("неизвестная ошибка");
}

QString textFault(TextFault fault) {
    switch (fault) {
    case TextFault::shorterThanMark:
        return ErrorReasons::tr("страница короче своей метки порядка байтов");
    case TextFault::lastCharacterCut:
        return ErrorReasons::tr("последний символ обрезан");
    case TextFault::onlyMark:
        return ErrorReasons::tr("в странице нет ничего, кроме метки порядка байтов");
    case TextFault::pastLastCodePoint:
        return ErrorReasons::tr("значение больше U+10FFFF");
    case TextFault::surrogateValue:
        return ErrorReasons::tr("значение из области суррогатов");
    case TextFault::lowSurrogateAlone:
        return ErrorReasons::tr("младший суррогат без старшего");
    case TextFault::highSurrogateAlone:
        return ErrorReasons::tr("старший суррогат без младшего");
    case TextFault::none:
    case TextFault::newTextNotUtf8:
        break;
    }
    return {};
}

QString encodingName(WideEncoding encoding) {
    return encoding == WideEncoding::none ? ErrorReasons::tr("однобайтовая")
                                          : QString::fromStdString(std::string(nameOf(encoding)));
}

QString pathText(const std::filesystem::path& path) {
    return QString::fromLocal8Bit(path.string());
}

QString readFailed(const FileError& error) {
    return error.code() == PageErrc::endMarkInside || error.code() == PageErrc::notText
               ? ErrorReasons::tr("Страница не обработана")
               : ErrorReasons::tr("Не удалось прочитать файл");
}

// A file that is not text: what shows it, then the reason.
QString notTextReason(const FileErrorDetail& detail) {
    const QString sign =
        detail.format != nullptr
            ? ErrorReasons::tr("файл начинается с сигнатуры формата %1")
                  .arg(QString::fromLatin1(detail.format))
            : ErrorReasons::tr("байт %1 — двоичные данные").arg(detail.bytePosition);
    return sign + QStringLiteral(": ") + pageReason(PageErrc::notText);
}

QString renameFailed(const FileError& error) {
    return ErrorReasons::tr("Не удалось переименовать \"%1\" в").arg(pathText(error.detail().from));
}

QString linkFailed(const FileError& error) {
    return error.code() == PageErrc::notRegularFile
               ? ErrorReasons::tr("Ссылка ведёт не к странице")
               : ErrorReasons::tr("Ссылка не ведёт к существующему файлу");
}

QString decodeFailed(const FileError& error) {
    const FileErrorDetail& detail = error.detail();
    return ErrorReasons::tr("Страница не обработана: %1, байт %2: %3")
        .arg(encodingName(detail.encoding))
        .arg(detail.bytePosition)
        .arg(textFault(detail.fault));
}

QString encodeFailed(const FileError& error) {
    const FileErrorDetail& detail = error.detail();
    return ErrorReasons::
        tr("Страница не обработана: новый текст не в UTF-8 (байт %1 текста), в %2 он не записан")
            .arg(detail.bytePosition)
            .arg(encodingName(detail.encoding));
}

// How a message starts for each action: its text, or for an action worded after the error (the
// file renamed, the code, the text's fault) the function that words it.
struct FailedAction {
    FileAction action;
    const char* text;
    QString (*words)(const FileError& error) = nullptr;
};

constexpr FailedAction kFailedActions[] = {
    {FileAction::open, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось открыть файл")},
    {FileAction::read, nullptr, readFailed},
    {FileAction::write, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось записать файл")},
    {FileAction::create, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось создать файл")},
    {FileAction::close, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось закрыть файл")},
    {FileAction::remove, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось удалить файл")},
    {FileAction::flush,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось записать файл на диск")},
    {FileAction::flushFolder,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось записать папку на диск")},
    {FileAction::rename, nullptr, renameFailed},
    {FileAction::backUp,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Не удалось сохранить резервную копию")},
    {FileAction::putBackOldText,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons",
                       "Страница заменена, но её прежний текст остался в файле")},
    {FileAction::replacePage, QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Страница не заменена")},
    {FileAction::restorePage,
     QT_TRANSLATE_NOOP("qb::app::ErrorReasons", "Страница не восстановлена")},
    {FileAction::followLink, nullptr, linkFailed},
    {FileAction::decodePage, nullptr, decodeFailed},
    {FileAction::encodePage, nullptr, encodeFailed},
};
static_assert(wordsEveryAction(kFailedActions));

// What failed, as the message starts: "Не удалось открыть файл".
QString failedAction(const FileError& error) {
    const FailedAction& row = rowOf(kFailedActions, error.action());
    return row.words != nullptr ? row.words(error) : ErrorReasons::tr(row.text);
}

} // namespace

QString systemErrorReason(int errorNumber) {
    for (const Reason& reason : kReasons) {
        if (reason.errorNumber == errorNumber) {
            return ErrorReasons::tr(reason.text);
        }
    }
    return ErrorReasons::tr("системная ошибка %1").arg(errorNumber);
}

QString fileErrorMessage(const FileError& error) {
    const QString head =
        ErrorReasons::tr("%1 \"%2\": ").arg(failedAction(error), pathText(error.path()));
    const std::error_code& code = error.code();
    if (isSystemError(code)) {
        return head + systemErrorReason(code.value());
    }
    if (code == PageErrc::endMarkInside) {
        return head + ErrorReasons::tr("байт %1 — %2")
                          .arg(error.detail().bytePosition)
                          .arg(pageReason(PageErrc::endMarkInside));
    }
    if ((code == PageErrc::backupNotOurs || code == PageErrc::backupCannotBeTold) &&
        error.action() == FileAction::replacePage) {
        return head + pageReason(static_cast<PageErrc>(code.value())) +
               ErrorReasons::tr(". Уберите этот файл из папки страницы (например, в корзину), и "
                                "страница будет обработана.");
    }
    if (code == PageErrc::notText) {
        return head + notTextReason(error.detail());
    }
    if (code.category() == pageErrorCategory()) {
        return head + pageReason(static_cast<PageErrc>(code.value()));
    }
    return head + QString::fromLocal8Bit(code.message());
}

QString notMovedToTrashMessage(const NotMovedToTrash& error) {
    const QString file = QString::fromLocal8Bit(error.file().string());
    const QString why = error.trash().empty()
                            ? ErrorReasons::tr("его не удалось переместить в корзину")
                            : ErrorReasons::tr("не удалось создать корзину \"%1\"")
                                  .arg(QString::fromLocal8Bit(error.trash().string()));
    return ErrorReasons::tr("Файл \"%1\" не удалён: %2, а без корзины удаление нельзя было бы "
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
