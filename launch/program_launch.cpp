/*
 * Finds programs, starts them detached, or runs them and collects their output. A detached start
 * forks twice: the middle process exits at once, while the grandchild becomes the program and
 * reports a failed step as an errno through a pipe. That pipe closes on exec, so its end without a
 * message means success. Paths and argument vectors are built before the fork, because the
 * grandchild may make only async-signal-safe calls. Output is collected through posix_spawn and a
 * pipe that is read to its end before the wait.
 */
#include "launch/program_launch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <spawn.h>
#include <sys/wait.h>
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

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    // Folders can pass the X_OK test too, so the file type is checked first. With the error code a
    // missing path gives false instead of an exception.
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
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

// Reads until the writers have closed the pipe. A read error ends it too, with the text gathered
// so far.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::filesystem::path> findProgram(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string_view::npos) {
        const std::filesystem::path path(name);
        return isExecutableFile(path) ? std::optional(path) : std::nullopt;
    }
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry in PATH means the current folder: "/a::/b" is searched as "/a", "." and
        // "/b".
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        folders.remove_prefix(colon + 1);
    }
}

int launchDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDir) {
    // Absolute, so that the change of working folder cannot make it name another file.
    std::error_code error;
    const std::string programText = std::filesystem::absolute(program, error).string();
    if (error) {
        return error.value();
    }
    // The vector points into programText and arguments, so both must stay unchanged until exec.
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
        // The middle process: a new session, the program's start, and gone at once, so that
        // the program is adopted by init (or the nearest subreaper) and never waits here as a
        // zombie.
        ::setsid();
        // The second fork also leaves the program without the lead of its session, so it cannot
        // pick up a controlling terminal by opening one.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            becomeProgram(argv.data(), folder, devNull.get(), report.write.get());
        }
        if (grandchild < 0) {
            // errno here belongs to the middle process, so this failure has to travel through the
            // pipe as well.
            sendErrno(report.write.get(), errno);
        }
        ::_exit(0);
    }
    // While this copy of the write end is open, readReport would never see the end of the pipe.
    report.write.reset();
    int status = 0;
    // Collects the middle process, which exits at once; the program itself is not waited for.
    waitFor(child, status);
    return readReport(report.read.get());
}

std::optional<std::string> programOutput(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
    // posix_spawn does not search PATH, so a bare name would be looked for in the current folder.
    // Pass a path such as findProgram returns.
    const std::string programText = program.string();
    const std::vector<char*> argv = execVector(programText, arguments);
    Pipe output;
    if (!makePipe(output)) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno.
    const int failed =
        ::posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return std::nullopt;
    }
    output.write.reset();
    // Read before waiting: a program that writes more than the pipe holds would block and never
    // exit.
    std::string text = readAll(output.read.get());
    int status = 0;
    if (waitFor(child, status) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

std::string pathArgument(std::string_view path) {
    return path.starts_with('-') ? "./" + std::string(path) : std::string(path);
}

} // namespace qb
