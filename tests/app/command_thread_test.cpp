// A command run beside the windows: while the windows' thread waits for it, it handles the
// command's calls and sleeps between them, also once the application has been told to quit
// (every event loop then returns at once, so waiting on one would spin, and a call the command
// waits for would never run).
#include "app/command_thread.h"
#include "app_test_support.h"

#include <QThread>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

using namespace qb::app;

namespace {

// The processor time the calling thread has used, in seconds.
double threadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

class CommandThreadTest : public QObject {
    Q_OBJECT

  private slots:
    void theCommandsExceptionComesBackOnTheWindowsThread() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 runBesideWindows([] { throw std::runtime_error("failed"); }));
        QVERIFY(!commandRunning());
    }

    // Last: the application stays told to quit. The command runs from the application's event
    // loop, as a click's handler does, and the application is told to quit meanwhile.
    void aQuitDuringACommandNeitherSpinsNorHangs() {
        QWidget window;
        QThread* ranOn = nullptr;
        double used = -1;
        QTimer::singleShot(0, [&] {
            const double before = threadSeconds();
            runBesideWindows([&] {
                onWindowThread(&window, [] { QCoreApplication::quit(); });
                // A windows' thread that spins uses about this much processor time meanwhile;
                // one that sleeps, next to none, however busy the machine.
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                onWindowThread(&window, [&] { ranOn = QThread::currentThread(); });
            });
            used = threadSeconds() - before;
        });
        QCoreApplication::exec();
        QCOMPARE(ranOn, window.thread());
        QVERIFY2(
            used >= 0 && used < 0.3,
            qPrintable(
                QStringLiteral("the windows' thread used %1 s while it waited 0.8 s").arg(used)));
        QVERIFY(!commandRunning());
    }
};

QB_APP_TEST_MAIN(CommandThreadTest)

#include "command_thread_test.moc"
