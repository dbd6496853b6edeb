/*
 * Checks the text errorReportText makes of an exception. A qb::FileError with a system error code
 * must end in a Russian reason, while the program's own reasons and plain exceptions keep their
 * words. Two tests meet real failures by opening a page through qb::TextReader; a table of errno
 * values then checks systemErrorReason alone and inside the whole sentence. The tests share no
 * state, so they can run in any order.
 */
#include "app/error_handler.h"
#include "app/error_reasons.h"
#include "app/file_commands.h"
#include "app_test_support.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

using namespace qb::app;

namespace {

// The report of the error that opening `path` as a page throws.
QString openFailure(const QString& path) {
    // The exception is caught by reference to its base class, so errorReportText still gets the
    // full FileError and can tell it from other exceptions.
    try {
        qb::TextReader reader;
        reader.open(path.toStdString());
    } catch (const std::exception& error) {
        return errorReportText(error);
    }
    // Reached only when the page opened after all: the empty text then fails the caller's
    // comparison.
    return QString();
}

} // namespace

// A file error is reported with the system's reason in Russian, the rest of its text unchanged.
class ErrorReasonsTest : public QObject {
    Q_OBJECT

  private slots:
    void aMissingFileIsReportedInRussian() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString page = folder.filePath(QStringLiteral("нет.htm"));
        QCOMPARE(openFailure(page),
                 QStringLiteral("Не удалось открыть файл \"%1\": нет такого файла или каталога.")
                     .arg(page));
    }

    void aFileWithoutPermissionIsReportedInRussian() {
        if (geteuid() == 0) {
            QSKIP("root may read any file");
        }
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString page = folder.filePath(QStringLiteral("closed.htm"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Only the owner's write bit is left, so opening for reading fails with EACCES. The folder
        // itself stays writable, so QTemporaryDir can still remove the file.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        QCOMPARE(openFailure(page),
                 QStringLiteral("Не удалось открыть файл \"%1\": отказано в доступе.").arg(page));
    }

    void reasons_data() {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << ENOENT << "нет такого файла или каталога";
        QTest::newRow("no permission") << EACCES << "отказано в доступе";
        QTest::newRow("not permitted") << EPERM << "операция не позволена";
        QTest::newRow("disk full") << ENOSPC << "на диске не осталось места";
        QTest::newRow("quota") << EDQUOT << "превышена дисковая квота";
        QTest::newRow("read-only file system")
            << EROFS << "файловая система доступна только для чтения";
        QTest::newRow("name too long") << ENAMETOOLONG << "слишком длинное имя файла";
        QTest::newRow("input/output error") << EIO << "ошибка ввода-вывода";
        QTest::newRow("a folder") << EISDIR << "это каталог";
        QTest::newRow("no folder on the path") << ENOTDIR << "часть пути не является каталогом";
        // A number without a Russian text of its own is shown as a number, so the user still has
        // something to report.
        QTest::newRow("unknown") << 4242 << "системная ошибка 4242";
    }

    void reasons() {
        QFETCH(int, errorNumber);
        QFETCH(QString, reason);
        QCOMPARE(systemErrorReason(errorNumber), reason);
        // The system category makes the row's number an errno value, so the sentence must end in
        // the same reason that systemErrorReason gave for the bare number.
        const qb::FileError error(qb::FileAction::write, "/pages/a.htm",
                                  std::error_code(errorNumber, std::system_category()));
        QCOMPARE(errorReportText(error),
                 QStringLiteral("Не удалось записать файл \"/pages/a.htm\": %1.").arg(reason));
    }

    // The program's own reasons are Russian already and stay as they are, as do other errors.
    void theProgramsOwnReasonsStay() {
        const qb::FileError own(qb::FileAction::read, "/pages/a.htm", qb::PageErrc::notRegularFile);
        QCOMPARE(
            errorReportText(own),
            QStringLiteral("Не удалось прочитать файл \"/pages/a.htm\": это не обычный файл."));
    }

    // A delete that no trash took names the file and says it stays.
    void aDeleteNoTrashTookSaysTheFileStays() {
        const QString tail =
            QStringLiteral(", а без корзины удаление нельзя было бы отменить. Файл "
                           "оставлен на месте.");
        // The second argument decides the sentence: empty means the move failed, a path means that
        // this trash could not be made.
        QCOMPARE(errorReportText(NotMovedToTrash("/pages/a.htm", {})),
                 "Файл \"/pages/a.htm\" не удалён: его не удалось переместить в корзину" + tail);
        QCOMPARE(errorReportText(NotMovedToTrash("/pages/a.htm", "/home/me/.local/share/Trash")),
                 "Файл \"/pages/a.htm\" не удалён: не удалось создать корзину "
                 "\"/home/me/.local/share/Trash\"" +
                     tail);
    }

    void otherErrorsStay() {
        // These are the system's English words for ENOENT, but in a plain exception: they are not
        // translated, and only the full stop is added.
        QCOMPARE(errorReportText(std::runtime_error("No such file or directory")),
                 QStringLiteral("No such file or directory."));
    }
};

QB_APP_TEST_MAIN(ErrorReasonsTest)
#include "error_reasons_test.moc"
