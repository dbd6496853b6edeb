/*
 * Installs the toolkit's Russian catalog on the running application and then reads a standard
 * button's text back from a dialog button box built after it.
 */
#include "app/toolkit_translations.h"
#include "app_test_support.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>

// The toolkit's own texts, such as its standard buttons, speak Russian like the program's
// windows.
class ToolkitTranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        const QString catalog =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFile::exists(catalog)) {
            // A skip here skips the remaining cases too, so a machine without the catalog reports
            // a skip and no failure.
            QSKIP(qPrintable(QStringLiteral("no Russian texts of the toolkit: %1").arg(catalog)));
        }
        QVERIFY(qb::app::installToolkitTranslations(*QCoreApplication::instance()));
    }

    void standardButtonsSpeakRussian() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
};

QB_APP_TEST_MAIN(ToolkitTranslationsTest)
#include "toolkit_translations_test.moc"
