#include "app/error_handler.h"
#include "app_test_support.h"
#include "pageio/file_error.h"

#include <cerrno>
#include <ios>
#include <system_error>
#include <vector>

namespace {

std::error_code systemError(int errorNumber) {
    return {errorNumber, std::system_category()};
}

struct Case {
    const char* kind;
    qb::FileError error;
    const char* text; // the message box's text, exactly
};

// One error of every kind the desktop can meet, with the text its message box shows.
std::vector<Case> cases() {
    using qb::FileError;
    using qb::PageErrc;
    const std::string page = "/pages/a.htm";
    return {
        {"open", FileError(page, "Не удалось открыть файл", systemError(EACCES)),
         "Не удалось открыть файл \"/pages/a.htm\": отказано в доступе."},
        {"open: not a regular file",
         FileError("/pages/dev", "Не удалось открыть файл", PageErrc::notRegularFile),
         "Не удалось открыть файл \"/pages/dev\": это не обычный файл."},
        {"read", FileError(page, "Не удалось прочитать файл", systemError(EIO)),
         "Не удалось прочитать файл \"/pages/a.htm\": ошибка ввода-вывода."},
        {"write", FileError(page, "Не удалось записать файл", systemError(ENOSPC)),
         "Не удалось записать файл \"/pages/a.htm\": на диске не осталось места."},
        {"create", FileError("/pages/QB!__a.htm", "Не удалось создать файл", systemError(EROFS)),
         "Не удалось создать файл \"/pages/QB!__a.htm\": файловая система доступна только для "
         "чтения."},
        {"close", FileError(page, "Не удалось закрыть файл", systemError(EDQUOT)),
         "Не удалось закрыть файл \"/pages/a.htm\": превышена дисковая квота."},
        {"remove", FileError("/pages/QB!__a.htm", "Не удалось удалить файл", systemError(EPERM)),
         "Не удалось удалить файл \"/pages/QB!__a.htm\": операция не позволена."},
        {"flush", FileError(page, "Не удалось записать файл на диск", systemError(EIO)),
         "Не удалось записать файл на диск \"/pages/a.htm\": ошибка ввода-вывода."},
        {"flush folder", FileError("/pages", "Не удалось записать папку на диск", systemError(EIO)),
         "Не удалось записать папку на диск \"/pages\": ошибка ввода-вывода."},
        {"rename",
         FileError(page, "Не удалось переименовать \"/pages/QB!__a.htm\" в", systemError(EACCES)),
         "Не удалось переименовать \"/pages/QB!__a.htm\" в \"/pages/a.htm\": отказано в доступе."},
        {"back up",
         FileError("/pages/QB!__a.htm~", "Не удалось сохранить резервную копию",
                   systemError(EMFILE)),
         "Не удалось сохранить резервную копию \"/pages/QB!__a.htm~\": открыто слишком много "
         "файлов."},
        {"old text left in the backup",
         FileError("/pages/QB!__a.htm~", "Страница заменена, но её прежний текст остался в файле",
                   systemError(EBUSY)),
         "Страница заменена, но её прежний текст остался в файле \"/pages/QB!__a.htm~\": "
         "устройство или ресурс занято."},
        {"changed while cleaned",
         FileError(page, "Страница не заменена", PageErrc::changedWhileCleaned),
         "Страница не заменена \"/pages/a.htm\": другая программа изменила страницу во время "
         "обработки; страница оставлена такой, какой та её записала, обработайте её ещё раз."},
        {"backup name taken",
         FileError("/pages/a.htm~", "Страница не заменена", PageErrc::backupNameTaken),
         "Страница не заменена \"/pages/a.htm~\": имя резервной копии занято папкой, ссылкой или "
         "устройством; страница оставлена как была."},
        {"restore: no backup", FileError(page, "Страница не восстановлена", PageErrc::noBackup),
         "Страница не восстановлена \"/pages/a.htm\": резервной копии (имя страницы + \"~\") "
         "нет."},
        {"restore: backup name taken",
         FileError(page, "Страница не восстановлена", PageErrc::backupNameTaken),
         "Страница не восстановлена \"/pages/a.htm\": имя резервной копии занято папкой, ссылкой "
         "или устройством; страница оставлена как была."},
        {"restore: a folder",
         FileError(page, "Страница не восстановлена",
                   std::make_error_code(std::errc::is_a_directory)),
         "Страница не восстановлена \"/pages/a.htm\": это каталог."},
        {"restore: file error",
         FileError("/pages/a.htm~", "Страница не восстановлена", systemError(ETXTBSY)),
         "Страница не восстановлена \"/pages/a.htm~\": файл занят."},
        {"link to nothing",
         FileError("/pages/link.htm", "Ссылка не ведёт к существующему файлу", systemError(ENOENT)),
         "Ссылка не ведёт к существующему файлу \"/pages/link.htm\": нет такого файла или "
         "каталога."},
        {"link in a loop",
         FileError("/pages/link.htm", "Ссылка не ведёт к существующему файлу", systemError(ELOOP)),
         "Ссылка не ведёт к существующему файлу \"/pages/link.htm\": слишком много уровней "
         "символических ссылок."},
        {"link to a folder",
         FileError("/pages/link.htm", "Ссылка ведёт не к странице", PageErrc::notRegularFile),
         "Ссылка ведёт не к странице \"/pages/link.htm\": это не обычный файл."},
        {"page shorter than its mark",
         FileError(page,
                   "Страница не обработана: UTF-32LE, байт 2: страница короче своей метки "
                   "порядка байтов",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-32LE, байт 2: страница короче своей метки порядка байтов "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"last character cut",
         FileError(page, "Страница не обработана: UTF-16BE, байт 5: последний символ обрезан",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-16BE, байт 5: последний символ обрезан \"/pages/a.htm\": "
         "текст не соответствует кодировке страницы; страница оставлена как была."},
        {"nothing but the mark",
         FileError(page,
                   "Страница не обработана: UTF-16LE, байт 2: в странице нет ничего, кроме метки "
                   "порядка байтов",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-16LE, байт 2: в странице нет ничего, кроме метки порядка "
         "байтов \"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена "
         "как была."},
        {"value past U+10FFFF",
         FileError(page, "Страница не обработана: UTF-32BE, байт 8: значение больше U+10FFFF",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-32BE, байт 8: значение больше U+10FFFF \"/pages/a.htm\": "
         "текст не соответствует кодировке страницы; страница оставлена как была."},
        {"surrogate value",
         FileError(page, "Страница не обработана: UTF-32LE, байт 4: значение из области суррогатов",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-32LE, байт 4: значение из области суррогатов "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"low surrogate alone",
         FileError(page, "Страница не обработана: UTF-16LE, байт 4: младший суррогат без старшего",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-16LE, байт 4: младший суррогат без старшего "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"high surrogate alone",
         FileError(page, "Страница не обработана: UTF-16BE, байт 6: старший суррогат без младшего",
                   PageErrc::invalidText),
         "Страница не обработана: UTF-16BE, байт 6: старший суррогат без младшего "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"new text not UTF-8",
         FileError(page,
                   "Страница не обработана: новый текст не в UTF-8 (байт 7 текста), в UTF-16LE он "
                   "не записан",
                   PageErrc::invalidText),
         "Страница не обработана: новый текст не в UTF-8 (байт 7 текста), в UTF-16LE он не "
         "записан \"/pages/a.htm\": текст не соответствует кодировке страницы; страница "
         "оставлена как была."},
        {"unknown system error", FileError(page, "Не удалось записать файл", systemError(4242)),
         "Не удалось записать файл \"/pages/a.htm\": системная ошибка 4242."},
        {"an error of another kind",
         FileError(page, "Не удалось записать файл", std::make_error_code(std::io_errc::stream)),
         "Не удалось записать файл \"/pages/a.htm\": iostream error."},
    };
}

} // namespace

// Every kind of file error reads in the message box exactly as the desktop has always shown it.
class FileErrorTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void eachKindReadsAsBefore_data() {
        QTest::addColumn<int>("index");
        const std::vector<Case> all = cases();
        for (std::size_t i = 0; i < all.size(); ++i) {
            QTest::newRow(all[i].kind) << static_cast<int>(i);
        }
    }

    void eachKindReadsAsBefore() {
        QFETCH(int, index);
        const Case c = cases()[static_cast<std::size_t>(index)];
        QCOMPARE(qb::app::errorReportText(c.error), QString::fromUtf8(c.text));
    }
};

QB_APP_TEST_MAIN(FileErrorTextsTest)
#include "file_error_texts_test.moc"
