// The installer's copy with each of its file operations made to fail in turn, over real files:
// the failure is reported, every file in the destination is a whole copy, and the installation is
// not finished over an incomplete copy.
#include "file_tree.h"
#include "fileops/file_ops.h"
#include "seam_recorder.h"
#include "setup/folder_copy.h"
#include "setup/installer_window.h"
#include "test_home.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using qb::setup::copyFolderContents;
using qb::setup::CopyResult;
using qb::setup::MessageKind;
namespace fileops = qb::fileops;

namespace {

// Files of several sizes (one larger than a read), a nested folder, an empty folder.
FileTree distribution() {
    return {
        {"quillbrook", QByteArray(150 * 1024, 'q')},
        {"setup", "installer"},
        {"empty.txt", ""},
        {"help", kFolder},
        {"help/HELP1.html", "<p>help</p>"},
        {"help/images", kFolder},
        {"help/images/logo.png", "png"},
        {"empty", kFolder},
    };
}

} // namespace

class CopyFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    void everyFailingOperationIsReportedAndLeavesOnlyWholeFiles_data();
    void everyFailingOperationIsReportedAndLeavesOnlyWholeFiles();
    void anIncompleteCopyDoesNotFinishTheInstallation();
};

void CopyFaultsTest::everyFailingOperationIsReportedAndLeavesOnlyWholeFiles_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("EIO") << EIO;
    QTest::newRow("ENOSPC") << ENOSPC;
}

void CopyFaultsTest::everyFailingOperationIsReportedAndLeavesOnlyWholeFiles() {
    QFETCH(int, error);
    const FileTree source = distribution();
    fileops::FaultPlan counting;
    {
        SeamRecorder seams;
        QTemporaryDir from;
        QTemporaryDir to;
        writeTree(from.path(), source);
        fileops::FaultScope scope(counting);
        QCOMPARE(copyFolderContents(nullptr, from.path(), to.path()), CopyResult::complete);
        QCOMPARE(readTree(to.path()), source);
    }
    QVERIFY(counting.calls > 0);

    for (std::uint64_t k = 1; k <= counting.calls; ++k) {
        SeamRecorder seams;
        QTemporaryDir from;
        QTemporaryDir to;
        writeTree(from.path(), source);
        fileops::FaultPlan plan;
        plan.failAt = k;
        plan.error = error;
        CopyResult result;
        {
            fileops::FaultScope scope(plan);
            result = copyFolderContents(nullptr, from.path(), to.path());
        }
        QVERIFY2(plan.failedOperation != nullptr, qPrintable(QString::number(k)));
        const QString where = QStringLiteral("operation %1 (%2)").arg(k).arg(plan.failedOperation);

        QVERIFY2(result == CopyResult::incomplete, qPrintable(where));
        QVERIFY2(seams.messages.size() == 1, qPrintable(where));
        QCOMPARE(seams.messages[0].kind, MessageKind::Error);
        QVERIFY2(seams.messages[0].text.contains(QString::fromLocal8Bit(std::strerror(error))),
                 qPrintable(where + ": " + seams.messages[0].text));
        // What is in the destination is whole: each entry as it is in the source.
        const FileTree copied = readTree(to.path());
        QVERIFY2(copied.size() < source.size(), qPrintable(where));
        for (auto entry = copied.cbegin(); entry != copied.cend(); ++entry) {
            QVERIFY2(source.contains(entry.key()), qPrintable(where + ": " + entry.key()));
            QVERIFY2(source.value(entry.key()) == entry.value(),
                     qPrintable(where + ": " + entry.key() + " is not whole"));
        }
    }
}

void CopyFaultsTest::anIncompleteCopyDoesNotFinishTheInstallation() {
    TestHome home;
    QTemporaryDir source;
    writeTree(source.path(), distribution());
    SeamRecorder seams;
    qb::setup::TForm1 form(source.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString destination = home.path(QStringLiteral("Quillbrook"));
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(destination);
    QTest::mouseClick(form.findChild<QCheckBox*>(QStringLiteral("CheckBox3")), Qt::LeftButton, {},
                      QPoint(4, 8));
    fileops::FaultPlan plan;
    plan.failAt = 3; // in the copy of the first file
    plan.error = EIO;
    {
        fileops::FaultScope scope(plan);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    }
    QVERIFY(plan.failedOperation != nullptr);

    QCOMPARE(seams.messages.size(), 2);
    QCOMPARE(seams.messages[1].kind, MessageKind::Error);
    QVERIFY2(seams.messages[1].text.startsWith(QStringLiteral("Установка не завершена")),
             qPrintable(seams.messages[1].text));
    // No shortcut, no "installed", and the window stays for another try or Cancel.
    QCOMPARE(readTree(home.desktop()), FileTree());
    QCOMPARE(seams.exitCodes, QList<int>());
    QVERIFY(form.isVisible());
}

QTEST_MAIN(CopyFaultsTest)
#include "copy_faults_test.moc"
