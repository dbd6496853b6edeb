/*
 * Compares the text errorReportText makes of a qb::FileError with the exact sentence the message
 * box must show, for a table of errors built by hand, with no file touched. Each entry carries its
 * row name, its error and the expected text, so a further kind of error needs one more entry and
 * no new test code. Qt Test gets only the entry's index: the data function names the rows, and the
 * test body builds the table again to fetch its entry. This works because the table comes out the
 * same, in the same order, on every call.
 */
#include "app/error_handler.h"
#include "app_test_support.h"
#include "pageio/file_error.h"

#include <cerrno>
#include <ios>
#include <system_error>
#include <vector>

namespace {

// The code as a failed system call leaves it: an errno value in the system category. The category
// matters, since a number means something only within its category; entries with a code from
// elsewhere build it themselves.
std::error_code systemError(int errorNumber) {
    return {errorNumber, std::system_category()};
}

// Action, path and code are fixed here, so the entries made with it differ only in encoding, byte
// position and fault. These stand before the path in the text: utf16be, 5 and lastCharacterCut
// give "UTF-16BE, байт 5: последний символ обрезан".
qb::FileError decoding(qb::WideEncoding encoding, std::uint64_t position, qb::TextFault fault) {
    return qb::FileError(qb::FileAction::decodePage, "/pages/a.htm", qb::PageErrc::invalidText,
                         qb::FileErrorDetail::badText(encoding, position, fault));
}

// The two pointers lead to string literals, which live as long as the program, so a copied Case
// stays valid after the table it came from is gone.
struct Case {
    // Becomes the row's name in the test's output and on its command line, so keep it different
    // from the others.
    const char* kind;
    // The detail holds what path and code cannot say: the old name in a rename, a byte position, a
    // format's name. For notText a null format gives "байт 17 — двоичные данные", while "gzip"
    // gives the sentence about that format's signature and no byte number.
    qb::FileError error;
    const char* text; // the message box's text, exactly
};

// One error of every kind the desktop can meet, with the text its message box shows.
std::vector<Case> cases() {
    using qb::FileAction;
    using qb::FileError;
    using qb::PageErrc;
    using qb::TextFault;
    using qb::WideEncoding;
    // Entries that name another path concern another file, such as a backup ending in "~", a link
    // or the folder itself.
    const std::string page = "/pages/a.htm";
    // In the plain entries the action picks the opening words, then come the quoted path, a colon,
    // the reason and a full stop: write with ENOSPC gives "Не удалось записать файл", the path and
    // "на диске не осталось места". The code can change the opening too: followLink with ENOENT
    // says the link leads to no existing file, with notRegularFile that it leads to something
    // other than a page. The last entry's code belongs to the iostream category, which has no
    // Russian text, so the standard library's own message is shown.
    return {
        {"open", FileError(FileAction::open, page, systemError(EACCES)),
         "Не удалось открыть файл \"/pages/a.htm\": отказано в доступе."},
        {"open: a backup", FileError(FileAction::open, "/pages/a.htm~", PageErrc::backupSelected),
         "Не удалось открыть файл \"/pages/a.htm~\": это резервная копия (имя оканчивается на "
         "\"~\"), она не обрабатывается."},
        {"open: not a regular file",
         FileError(FileAction::open, "/pages/dev", PageErrc::notRegularFile),
         "Не удалось открыть файл \"/pages/dev\": это не обычный файл."},
        {"read", FileError(FileAction::read, page, systemError(EIO)),
         "Не удалось прочитать файл \"/pages/a.htm\": ошибка ввода-вывода."},
        {"write", FileError(FileAction::write, page, systemError(ENOSPC)),
         "Не удалось записать файл \"/pages/a.htm\": на диске не осталось места."},
        {"create", FileError(FileAction::create, "/pages/QB!__a.htm", systemError(EROFS)),
         "Не удалось создать файл \"/pages/QB!__a.htm\": файловая система доступна только для "
         "чтения."},
        {"close", FileError(FileAction::close, page, systemError(EDQUOT)),
         "Не удалось закрыть файл \"/pages/a.htm\": превышена дисковая квота."},
        {"remove", FileError(FileAction::remove, "/pages/QB!__a.htm", systemError(EPERM)),
         "Не удалось удалить файл \"/pages/QB!__a.htm\": операция не позволена."},
        {"flush", FileError(FileAction::flush, page, systemError(EIO)),
         "Не удалось записать файл на диск \"/pages/a.htm\": ошибка ввода-вывода."},
        {"flush folder", FileError(FileAction::flushFolder, "/pages", systemError(EIO)),
         "Не удалось записать папку на диск \"/pages\": ошибка ввода-вывода."},
        {"rename",
         FileError(FileAction::rename, page, systemError(EACCES),
                   qb::FileErrorDetail::renamedFrom("/pages/QB!__a.htm")),
         "Не удалось переименовать \"/pages/QB!__a.htm\" в \"/pages/a.htm\": отказано в доступе."},
        {"back up", FileError(FileAction::backUp, "/pages/QB!__a.htm~", systemError(EMFILE)),
         "Не удалось сохранить резервную копию \"/pages/QB!__a.htm~\": открыто слишком много "
         "файлов."},
        {"old text left in the backup",
         FileError(FileAction::putBackOldText, "/pages/QB!__a.htm~", systemError(EBUSY)),
         "Страница заменена, но её прежний текст остался в файле \"/pages/QB!__a.htm~\": "
         "устройство или ресурс занято."},
        {"changed while cleaned",
         FileError(FileAction::replacePage, page, PageErrc::changedWhileCleaned),
         "Страница не заменена \"/pages/a.htm\": другая программа изменила страницу во время "
         "обработки; страница оставлена такой, какой та её записала, обработайте её ещё раз."},
        {"backup name taken",
         FileError(FileAction::replacePage, "/pages/a.htm~", PageErrc::backupNameTaken),
         "Страница не заменена \"/pages/a.htm~\": имя резервной копии занято папкой, ссылкой или "
         "устройством; страница оставлена как была."},
        {"text after an end mark",
         FileError(FileAction::read, page, PageErrc::endMarkInside,
                   qb::FileErrorDetail::at(qb::WideEncoding::none, 1234)),
         "Страница не обработана \"/pages/a.htm\": байт 1234 — метка конца файла (байт 26) стоит "
         "не в конце страницы: это не текстовая страница или она повреждена; страница оставлена "
         "как была."},
        {"binary data",
         FileError(FileAction::read, page, PageErrc::notText,
                   qb::FileErrorDetail::notText(nullptr, 17)),
         "Страница не обработана \"/pages/a.htm\": байт 17 — двоичные данные: это двоичные "
         "данные, а не текстовая страница; файл оставлен как был."},
        {"a compressed file",
         FileError(FileAction::read, page, PageErrc::notText,
                   qb::FileErrorDetail::notText("gzip", 0)),
         "Страница не обработана \"/pages/a.htm\": файл начинается с сигнатуры формата gzip: это "
         "двоичные "
         "данные, а не текстовая страница; файл оставлен как был."},
        {"restore: no backup", FileError(FileAction::restorePage, page, PageErrc::noBackup),
         "Страница не восстановлена \"/pages/a.htm\": резервной копии (имя страницы + \"~\") "
         "нет."},
        {"restore: backup name taken",
         FileError(FileAction::restorePage, page, PageErrc::backupNameTaken),
         "Страница не восстановлена \"/pages/a.htm\": имя резервной копии занято папкой, ссылкой "
         "или устройством; страница оставлена как была."},
        {"restore: a folder",
         FileError(FileAction::restorePage, page, std::make_error_code(std::errc::is_a_directory)),
         "Страница не восстановлена \"/pages/a.htm\": это каталог."},
        {"restore: file error",
         FileError(FileAction::restorePage, "/pages/a.htm~", systemError(ETXTBSY)),
         "Страница не восстановлена \"/pages/a.htm~\": файл занят."},
        {"link to nothing",
         FileError(FileAction::followLink, "/pages/link.htm", systemError(ENOENT)),
         "Ссылка не ведёт к существующему файлу \"/pages/link.htm\": нет такого файла или "
         "каталога."},
        {"link in a loop", FileError(FileAction::followLink, "/pages/link.htm", systemError(ELOOP)),
         "Ссылка не ведёт к существующему файлу \"/pages/link.htm\": слишком много уровней "
         "символических ссылок."},
        {"link to a folder",
         FileError(FileAction::followLink, "/pages/link.htm", PageErrc::notRegularFile),
         "Ссылка ведёт не к странице \"/pages/link.htm\": это не обычный файл."},
        {"page shorter than its mark",
         decoding(WideEncoding::utf32le, 2, TextFault::shorterThanMark),
         "Страница не обработана: UTF-32LE, байт 2: страница короче своей метки порядка байтов "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"last character cut", decoding(WideEncoding::utf16be, 5, TextFault::lastCharacterCut),
         "Страница не обработана: UTF-16BE, байт 5: последний символ обрезан \"/pages/a.htm\": "
         "текст не соответствует кодировке страницы; страница оставлена как была."},
        {"nothing but the mark", decoding(WideEncoding::utf16le, 2, TextFault::onlyMark),
         "Страница не обработана: UTF-16LE, байт 2: в странице нет ничего, кроме метки порядка "
         "байтов \"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена "
         "как была."},
        {"value past U+10FFFF", decoding(WideEncoding::utf32be, 8, TextFault::pastLastCodePoint),
         "Страница не обработана: UTF-32BE, байт 8: значение больше U+10FFFF \"/pages/a.htm\": "
         "текст не соответствует кодировке страницы; страница оставлена как была."},
        {"surrogate value", decoding(WideEncoding::utf32le, 4, TextFault::surrogateValue),
         "Страница не обработана: UTF-32LE, байт 4: значение из области суррогатов "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"low surrogate alone", decoding(WideEncoding::utf16le, 4, TextFault::lowSurrogateAlone),
         "Страница не обработана: UTF-16LE, байт 4: младший суррогат без старшего "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"high surrogate alone", decoding(WideEncoding::utf16be, 6, TextFault::highSurrogateAlone),
         "Страница не обработана: UTF-16BE, байт 6: старший суррогат без младшего "
         "\"/pages/a.htm\": текст не соответствует кодировке страницы; страница оставлена как "
         "была."},
        {"new text not UTF-8",
         FileError(
             FileAction::encodePage, page, PageErrc::invalidText,
             qb::FileErrorDetail::badText(WideEncoding::utf16le, 7, TextFault::newTextNotUtf8)),
         "Страница не обработана: новый текст не в UTF-8 (байт 7 текста), в UTF-16LE он не "
         "записан \"/pages/a.htm\": текст не соответствует кодировке страницы; страница "
         "оставлена как была."},
        {"unknown system error", FileError(FileAction::write, page, systemError(4242)),
         "Не удалось записать файл \"/pages/a.htm\": системная ошибка 4242."},
        {"an error of another kind",
         FileError(FileAction::write, page, std::make_error_code(std::io_errc::stream)),
         "Не удалось записать файл \"/pages/a.htm\": iostream error."},
    };
}

} // namespace

// Every kind of file error reads in the message box exactly as the desktop has always shown it.
class FileErrorTextsTest : public QObject {
    Q_OBJECT

  private slots:
    // The table's column is an index and not the Case itself, because Qt Test can pass only types
    // known to its meta-type system, and int is known without any declaration.
    void eachKindReadsAsBefore_data() {
        QTest::addColumn<int>("index");
        const std::vector<Case> all = cases();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The name is handed over while the table still exists; the index is narrowed to int
            // to match the column's type, which QFETCH checks.
            QTest::newRow(all[i].kind) << static_cast<int>(i);
        }
    }

    // Runs once for each row, so one wrong text fails its own row and the others are still
    // compared.
    void eachKindReadsAsBefore() {
        QFETCH(int, index);
        // A fresh table is built for each row and the entry is copied out of it, since the
        // temporary vector is gone at the end of this statement. The index fits because the data
        // function counted the same table.
        const Case c = cases()[static_cast<std::size_t>(index)];
        // The expected text is UTF-8 in the source and has to be decoded as such before the
        // comparison. The match is exact: quotes, dashes and the closing full stop count too.
        QCOMPARE(qb::app::errorReportText(c.error), QString::fromUtf8(c.text));
    }
};

QB_APP_TEST_MAIN(FileErrorTextsTest)
#include "file_error_texts_test.moc"
