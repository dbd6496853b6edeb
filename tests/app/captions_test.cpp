#include "app/main_window.h"
#include "app/pie_gauge.h"
#include "app/start_up.h"
#include "app_test_support.h"
#include "support/caption_room.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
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
