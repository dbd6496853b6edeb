#include "app/start_up.h"
#include "app_test_support.h"
#include "support/caption_room.h"

#include <QTemporaryDir>
#include <filesystem>

using namespace qb::app;
using namespace qb::app::test;

// Every caption of every window is readable at the window's own size: no label, check box,
// button or group title is wider than the room its control leaves for it, in the fonts this
// machine has.
class CaptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        std::filesystem::current_path(folder_.path().toStdString());
        windows_ = startUp(*qobject_cast<QuillbrookApplication*>(QCoreApplication::instance()));
    }

    void cleanupTestCase() { windows_ = {}; }

    void everyCaptionFits_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << "Form1";
        QTest::newRow("settings") << "Form3";
        QTest::newRow("ad remover") << "Form2";
    }

    void everyCaptionFits() {
        QFETCH(QString, window);
        QWidget* form = windowNamed(window);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QStringList cut = qb::test::cutCaptions(form);
        form->hide();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

  private:
    QWidget* windowNamed(const QString& name) const {
        for (QWidget* form : {static_cast<QWidget*>(windows_.Form1.get()),
                              static_cast<QWidget*>(windows_.Form2.get()),
                              static_cast<QWidget*>(windows_.Form3.get())}) {
            if (form->objectName() == name) {
                return form;
            }
        }
        qFatal("no window %s", qPrintable(name));
    }

    QTemporaryDir folder_;
    Windows windows_;
};

QB_APP_TEST_MAIN(CaptionsTest)

#include "captions_test.moc"
