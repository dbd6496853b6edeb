#include "app/main_window.h"
#include "app/pie_gauge.h"
#include "app/start_up.h"
#include "app_test_support.h"
#include "support/caption_room.h"
#include "toolkit/language.h"

#include <QAction>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>

using namespace qb::app;
using namespace qb::app::test;
using qb::toolkit::Language;

// Every caption of every window is readable at the window's own size, in both languages: no
// label, check box, button or group title is wider than the room its control leaves for it, in
// the fonts this machine has. In English no text of a window is left in Russian.
class CaptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        std::filesystem::current_path(folder_.path().toStdString());
        speak(Language::russian);
    }

    void cleanupTestCase() {
        windows_ = {};
        qb::toolkit::installLanguage(*QCoreApplication::instance(), Language::russian,
                                     QStringLiteral("quillbrook"), QString());
    }

    void everyCaptionFits_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("window");
        for (const auto& [language, name] :
             {std::pair{Language::russian, "Russian"}, std::pair{Language::english, "English"}}) {
            QTest::addRow("%s main", name) << language << "Form1";
            QTest::addRow("%s settings", name) << language << "Form3";
            QTest::addRow("%s ad remover", name) << language << "Form2";
        }
    }

    void everyCaptionFits() {
        QFETCH(Language, language);
        QFETCH(QString, window);
        speak(language);
        QWidget* form = windowNamed(window);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QStringList cut = qb::test::cutCaptions(form);
        form->hide();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // Titles, captions, hints and menu items: a text the translation lacks would stay Russian.
    void englishWindowsHaveNoRussianText() {
        speak(Language::english);
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        QStringList russian;
        for (QWidget* form : forms()) {
            QStringList texts{form->windowTitle()};
            for (const QWidget* control : form->findChildren<QWidget*>()) {
                texts << qb::test::captionRoom(control).text << control->toolTip();
            }
            for (const QAction* action : form->findChildren<QAction*>()) {
                texts << action->text();
            }
            for (const QString& text : texts) {
                if (text.contains(cyrillic)) {
                    russian << form->objectName() + QStringLiteral(": ") + text;
                }
            }
        }
        QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QStringLiteral("; "))));
        // A few that the English user reads first, so that the test holds real translations.
        QCOMPARE(windowNamed(QStringLiteral("Form2"))->windowTitle(), QStringLiteral("Remove ads"));
        QCOMPARE(windows_.Form1->findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
                 QStringLiteral("Apply"));
    }

    // The percentage is drawn inside the pie, "100%" too: the box around its red figures has
    // its corners inside the circle, clear of its rim.
    void theGaugePercentageStaysInsideItsCircle() {
        auto* gauge = windows_.Form1->findChild<PieGauge*>(QStringLiteral("Gauge1"));
        QVERIFY(gauge != nullptr);
        gauge->setProgress(100);
        const QImage image = gauge->grab().toImage();
        QRect figures;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.red() - std::max(colour.green(), colour.blue()) > 60) {
                    figures |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!figures.isEmpty()); // the figures were drawn
        const QPointF centre(image.width() / 2.0, image.height() / 2.0);
        const qreal radius = (std::min(image.width(), image.height()) - 2) / 2.0 - 1;
        const QRectF box = QRectF(figures);
        for (const QPointF corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const QPointF offset = corner - centre;
            QVERIFY2(std::hypot(offset.x(), offset.y()) <= radius,
                     qPrintable(QStringLiteral("figures %1,%2 %3x%4 in a circle of radius %5")
                                    .arg(figures.x())
                                    .arg(figures.y())
                                    .arg(figures.width())
                                    .arg(figures.height())
                                    .arg(radius)));
        }
    }

  private:
    // The windows made anew in `language`, unless they already speak it.
    void speak(Language language) {
        if (windows_.Form1 != nullptr && language == spoken_) {
            return;
        }
        windows_ = {};
        QVERIFY(qb::toolkit::installLanguage(*QCoreApplication::instance(), language,
                                             QStringLiteral("quillbrook"),
                                             QStringLiteral(QB_TRANSLATIONS_DIR)) ||
                language == Language::russian);
        spoken_ = language;
        windows_ = startUp(*qobject_cast<QuillbrookApplication*>(QCoreApplication::instance()));
    }

    std::vector<QWidget*> forms() const {
        return {windows_.Form1.get(), windows_.Form2.get(), windows_.Form3.get()};
    }

    QWidget* windowNamed(const QString& name) const {
        for (QWidget* form : forms()) {
            if (form->objectName() == name) {
                return form;
            }
        }
        qFatal("no window %s", qPrintable(name));
    }

    QTemporaryDir folder_;
    Windows windows_;
    Language spoken_ = Language::russian;
};

QB_APP_TEST_MAIN(CaptionsTest)

#include "captions_test.moc"
