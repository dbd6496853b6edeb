#include "launch/program_launch.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qb {

namespace {

// Owns a file descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const noexcept { return fd_; }
    // Closes what is held before taking over `fd`; a negative number means nothing is held.
    // Passing the descriptor already held would close it and keep its number.
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

struct Pipe {
    Fd read;
    Fd write;
};

// A pipe whose ends close on exec; false when none could be made.
bool makePipe(Pipe& pipe) {
    int ends[2];
    // The flag is set as the pipe is made, so a program started by another thread in between
    // cannot inherit the ends. launchDetached also needs it: the write end closing on exec is its
    // sign of success.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    pipe.read.reset(ends[0]);
    pipe.write.reset(ends[1]);
    return true;
}

// Program name and arguments as the NUL-terminated vector exec wants. The strings must outlive it.
std::vector<char*> execVector(const std::string& program,
                              const std::vector<std::string>& arguments) {
    std::vector<char*> vector;
    // Two more than the arguments: the program's name in front and the null pointer at the end.
    vector.reserve(arguments.size() + 2);
    // exec takes pointers to non-const char but does not write through them.
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        vector.push_back(const_cast<char*>(argument.c_str()));
    }
    vector.push_back(nullptr);
    return vector;
}

// A signal that interrupts the wait starts it again. Returns the child's id, or -1 when waiting
// failed.
pid_t waitFor(pid_t child, int& status) {
    pid_t done;
    do {
        done = ::waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done;
}

// An int is far below the size up to which pipe writes are atomic, so the reader never gets half a
// number.
void sendErrno(int fd, int error) {
    (void)!::write(fd, &error, sizeof error);
}

// In the grandchild, after fork: only async-signal-safe calls. Never returns.
[[noreturn]] void becomeProgram(char* const* argv, const char* workingDir, int devNull,
                                int reportFd) {
    // The signal mask and ignored signals survive exec; without this reset the program would start
    // with those of this process.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    // The copies made by dup2 do not carry close-on-exec, so the three standard streams stay open
    // in the program.
    if (::dup2(devNull, STDIN_FILENO) < 0 || ::dup2(devNull, STDOUT_FILENO) < 0 ||
        ::dup2(devNull, STDERR_FILENO) < 0) {
        sendErrno(reportFd, errno);
        ::_exit(127);
    }
    if (workingDir != nullptr && ::chdir(workingDir) != 0) {
        sendErrno(reportFd, errno);
        ::_exit(127);
    }
    // Descriptors of this process opened without close-on-exec stay out of the program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(argv[0], argv, environ);
    // execve comes back only when it failed.
    sendErrno(reportFd, errno);
    ::_exit(127);
}

// The errno the grandchild reported, or 0 when the pipe closed on a successful exec.
int readReport(int fd) {
    // Blocks until a number arrives or the last write end closes; the latter reads 0 bytes and
    // gives 0.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Waits for the started program's end, which reaps it, and reports a failure that came at once.
void awaitEnd(pid_t child, const std::filesystem::path& program,
              const QuickFailure& onQuickFailure) {
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    if (waitFor(child, status) != child || !onQuickFailure) {
        return;
    }
    const bool quick = std::chrono::steady_clock::now() - started < kQuickFailureWindow;
    if (quick && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        onQuickFailure(program, WEXITSTATUS(status));
    }
}

// Hands the program's end to a thread of its own. Without a thread to spare the program is left
// unwatched: it runs all the same and is reaped when this process ends.
void watchEnd(pid_t child, std::filesystem::path program, QuickFailure onQuickFailure) {
    try {
        std::thread(awaitEnd, child, std::move(program), std::move(onQuickFailure)).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace

std::optional<std::filesystem::path> findProgram(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const QString program =
        QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    if (name.find('/') != std::string_view::npos) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? std::optional(std::filesystem::path(name))
                                                    : std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(found).toStdString());
}

// Hand-written rather than QProcess: Qt 6.4's tells why a start failed only in a sentence of its
// own ("execv: Permission denied"), not the errno that the desktop's message words, it hands the
// program every descriptor this process opened without close-on-exec (Qt 6.6 is the first that
// can close them), and a running QProcess is killed when its object goes, so an editor would close
// with the program. A plain fork and a thread that waits for the child give the errno of the
// start, a program that outlives this one, and the exit status of a program that fails at once.
int launchDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDir, QuickFailure onQuickFailure) {
    // Absolute, so that the change of working folder cannot make it name another file.
    std::error_code error;
    const std::string programText = std::filesystem::absolute(program, error).string();
    if (error) {
        return error.value();
    }
    const std::vector<char*> argv = execVector(programText, arguments);
    const char* folder = workingDir.empty() ? nullptr : workingDir.c_str();
    const Fd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    Pipe report;
    if (devNull.get() < 0 || !makePipe(report)) {
        return errno;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return errno;
    }
    if (child == 0) {
        // A session of its own: no terminal of this process's, and a Ctrl+C there stops only us.
        ::setsid();
        becomeProgram(argv.data(), folder, devNull.get(), report.write.get());
    }
    report.write.reset();
    const int failure = readReport(report.read.get());
    if (failure != 0) {
        int status = 0;
        waitFor(child, status); // it has exited already, with 127
        return failure;
    }
    watchEnd(child, program, std::move(onQuickFailure));
    return 0;
}

std::optional<std::string> programOutput(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
    QStringList argumentList;
    for (const std::string& argument : arguments) {
        argumentList.append(QString::fromLocal8Bit(argument));
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QFile::decodeName(program.c_str()), argumentList);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    const QByteArray output = process.readAllStandardOutput();
    return std::string(output.constData(), static_cast<std::size_t>(output.size()));
}

std::string pathArgument(std::string_view path) {
    return path.starts_with('-') ? "./" + std::string(path) : std::string(path);
}

} // namespace qb
