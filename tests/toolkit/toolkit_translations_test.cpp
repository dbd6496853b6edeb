/*
 * Installs the toolkit's Russian catalog once for the whole run, then reads the labels of real
 * widgets. The widgets are built but not shown.
 */
#include "toolkit/toolkit_translations.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

// The toolkit's own texts, its standard buttons and dialogs (the installer's folder picker among
// them), speak Russian like the windows of both programs.
class ToolkitTranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before the other tests, and a skip or failure here keeps them from
    // running, so they can count on the catalog.
    void initTestCase() {
        const QString catalog =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFile::exists(catalog)) {
            QSKIP(qPrintable(QStringLiteral("no Russian texts of the toolkit: %1").arg(catalog)));
        }
        QVERIFY(qb::toolkit::installToolkitTranslations(*QCoreApplication::instance()));
    }

    void standardButtonsSpeakRussian() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    void theFolderPickerSpeaksRussian() {
        QFileDialog picker(nullptr, QStringLiteral("Выберите директорию"));
        // A native dialog would have no Qt child widgets to search, so Qt's own is asked for.
        picker.setOption(QFileDialog::DontUseNativeDialog);
        picker.setFileMode(QFileDialog::Directory);
        picker.setOption(QFileDialog::ShowDirsOnly);
        auto* lookIn = picker.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        // findChild gives null when no child has that object name; QVERIFY then leaves the test
        // before the pointer is used.
        QVERIFY(lookIn != nullptr);
        QCOMPARE(lookIn->text(), QStringLiteral("Перейти к:"));
        auto* buttons = picker.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        // Picking a directory makes Qt label the Open button as "choose". The "&" marks the
        // shortcut letter and is part of the text.
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Выбрать"));
    }
};

QTEST_MAIN(ToolkitTranslationsTest)
#include "toolkit_translations_test.moc"
