/*
 * Runs a program in a forked child and hands back its exit state and output. The three standard
 * streams go through files in a temporary folder, so a large output cannot fill a pipe and block
 * the child. The parent builds the arguments and environment before the fork, the child sets up
 * its streams, folder, limits and identity before exec, and the parent reads the output files once
 * the child has ended.
 */
#include "support/run_process.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qb::test {

namespace {

// In the child, before exec: the file-size limit and the identity the options ask for.
bool applyLimitsAndIdentity(const ProcessOptions& options) {
    if (options.fileSizeLimit) {
        // Soft and hard limit are equal, so a program without privileges cannot raise it again.
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return false;
        }
    }
    // Groups must change while the process is still root; after setuid it would lack the right to
    // do so.
    if (options.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*options.gid) != 0)) {
        return false;
    }
    return !options.uid || ::setuid(*options.uid) == 0;
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    TempDir io;
    const auto inPath = io / "stdin";
    const auto outPath = io / "stdout";
    const auto errPath = io / "stderr";
    writeFile(inPath, options.input);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // Pointers are taken only once env is complete, since a growing vector moves its strings.
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The streams are opened before the switch of user, who may have no access to the
        // temporary folder.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0) {
            ::_exit(126);
        }
        if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) {
            ::_exit(126);
        }
        // Setup failures leave with 126, a failed exec with 127; _exit skips the parent's cleanup
        // handlers and buffered output copied by the fork.
        if (!applyLimitsAndIdentity(options)) {
            ::_exit(126);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handled in the parent only interrupts the wait, so it is tried again.
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    ProcessResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

} // namespace qb::test
