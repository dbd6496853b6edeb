// Runs a command and prints its peak resident memory: peak_memory COMMAND [ARG...]
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory COMMAND [ARG...]\n");
        return 2;
    }
    const pid_t pid = ::fork();
    // The child becomes the command; if that fails it exits with 127, as a shell does for a
    // missing command.
    if (pid == 0) {
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) {
        std::perror("peak_memory");
        return 2;
    }
    std::fprintf(stderr, "peak resident memory: %ld KiB\n", usage.ru_maxrss);
    // Passes on the command's own exit code, or 128 plus the signal's number: a kill by signal 9
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
