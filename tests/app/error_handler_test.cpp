/*
 * Checks that an exception escaping from an event handler becomes one message box and that the
 * program then goes on. Each data row supplies a function that throws; FailingObject calls it
 * while handling a user event, and the application object, created by the main macro, catches what
 * comes out. MessageRecorder stands in for the real box, so the kind and text can be compared. The
 * recorder and the form must both be in place before the first row runs, as the form's creation
 * installs the handler.
 */
#include "app/error_handler.h"
#include "app/main_window.h"
#include "app_test_support.h"
#include "pageio/file_error.h"

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <stdexcept>

// Lets QTest carry the function through addColumn and QFETCH, which store their values by meta
// type.
Q_DECLARE_METATYPE(std::function<void()>)

using namespace qb::app;
using namespace qb::app::test;

namespace {

// An object whose event handling fails the way a command can.
class FailingObject : public QObject {
  public:
    std::function<void()> fail;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            // The exception leaves event() and passes up through sendEvent's delivery, where the
            // application can catch it.
            fail();
        }
        return QObject::event(event);
    }
};

} // namespace

class ErrorHandlerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // From here on relative paths resolve inside the temporary folder, so this comes before
        // the form is created.
        std::filesystem::current_path(folder_.path().toStdString());
        recorder_.install();
        form_ = std::make_unique<TForm1>(); // its creation installs MyException
    }

    void cleanupTestCase() { form_.reset(); }

    // QTest runs this before each data row, so the box counts below concern one row only.
    void init() { recorder_.boxes.clear(); }

    void anEscapingErrorIsReportedAndTheProgramGoesOn_data() {
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString sorry = QStringLiteral("Извините, произошла непредвиденная ошибка.");
        // std::stoi throws invalid_argument here and out_of_range in the next row. Both get the
        // general apology in a plain box, while the runtime_error rows show their own text.
        QTest::newRow("number conversion")
            << std::function<void()>([] { (void)std::stoi("двадцать"); }) << int(MessageKind::Plain)
            << sorry;
        QTest::newRow("number too big")
            << std::function<void()>([] { (void)std::stoi("99999999999999999999"); })
            << int(MessageKind::Plain) << sorry;
        QTest::newRow("ends in a letter: full stop added")
            << std::function<void()>([] { throw std::runtime_error("Файл занят"); })
            << int(MessageKind::Error) << QStringLiteral("Файл занят.");
        QTest::newRow("ends in a full stop")
            << std::function<void()>([] { throw std::runtime_error("Нет места."); })
            << int(MessageKind::Error) << QStringLiteral("Нет места.");
        QTest::newRow("ends in !")
            << std::function<void()>([] { throw std::runtime_error("Ошибка!"); })
            << int(MessageKind::Error) << QStringLiteral("Ошибка!");
        QTest::newRow("ends in a digit")
            << std::function<void()>([] { throw std::runtime_error("code 5"); })
            << int(MessageKind::Error) << QStringLiteral("code 5.");
        // The comma (0x2C) sorts before the full stop (0x2E), as "!" (0x21) does, and nothing is
        // added after it; the digit 5 (0x35) and letters sort after it and get a full stop.
        QTest::newRow("ends in a comma, below the full stop")
            << std::function<void()>([] { throw std::runtime_error("a,"); })
            << int(MessageKind::Error) << QStringLiteral("a,");
        // An empty message still opens a box, with no full stop added.
        QTest::newRow("empty") << std::function<void()>([] { throw std::runtime_error(""); })
                               << int(MessageKind::Error) << QString();
        // The text column stays empty because the test compares this row differently: it only
        // looks for the path in the message.
        QTest::newRow("file error") << std::function<void()>([] {
            throw qb::FileError::fromErrno(qb::FileAction::open, "/no/such/page.htm");
        }) << int(MessageKind::Error)
                                    << QString();
    }
    void anEscapingErrorIsReportedAndTheProgramGoesOn() {
        QFETCH(std::function<void()>, fail);
        QFETCH(int, kind);
        QFETCH(QString, text);
        FailingObject object;
        object.fail = fail;
        QEvent event(QEvent::User);
        // sendEvent delivers at once, so the box has been recorded when it returns.
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(int(recorder_.boxes[0].first), kind);
        // currentDataTag returns a char pointer; QByteArray makes this a comparison of contents.
        if (QTest::currentDataTag() == QByteArray("file error")) {
            QVERIFY(recorder_.boxes[0].second.contains(QStringLiteral("/no/such/page.htm")));
        } else {
            QCOMPARE(recorder_.boxes[0].second, text);
        }
        // The program goes on: the next event is handled normally.
        object.fail = [] {};
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(recorder_.boxes.size(), 1);
    }

  private:
    QTemporaryDir folder_;
    MessageRecorder recorder_;
    std::unique_ptr<TForm1> form_;
};

QB_APP_TEST_MAIN(ErrorHandlerTest)
#include "error_handler_test.moc"
