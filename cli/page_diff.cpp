/*
 * Shows a page's changes by running the diff program as a child that writes straight to this
 * process's standard output. The new text's descriptor is rewound and becomes the child's standard
 * input, while the old text is read from the page's path. The parent then waits and turns the
 * child's end into a normal return or an exception.
 */
#include "cli/page_diff.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qb::cli {

namespace {

// diff's exit status when the files differ; 0 means they are the same, 2 trouble.
constexpr int kDiffersStatus = 1;

// posix_spawn's file actions, released however the spawn ends.
class FileActions {
  public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() noexcept { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
};

int waitFor(pid_t child) {
    int status = 0;
    // A signal handled in this process can interrupt the wait while the child still runs, so EINTR
    // only means waiting again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "cannot wait for diff");
        }
    }
    return status;
}

} // namespace

void printPageDiff(const std::filesystem::path& page, int newText, std::string_view label) {
    // The child shares this descriptor's file offset. Left at the end after writing, it would make
    // diff see an empty new text.
    if (::lseek(newText, 0, SEEK_SET) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the new text");
    }
    const std::string oldName = page.string();
    const std::string newName = oldName + " (" + std::string(label) + ")";
    // "--" keeps a page name that starts with a dash from being read as an option, and the final
    // "-" stands for standard input.
    std::vector<std::string> arguments = {"diff",    "-u",    "-a", "--label", oldName,
                                          "--label", newName, "--", oldName,   "-"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers lead into the strings of arguments, which must stay unchanged until the
        // spawn.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    FileActions actions;
    ::posix_spawn_file_actions_adddup2(actions.get(), newText, STDIN_FILENO);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, "diff", actions.get(), nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not used here.
    if (spawned != 0) {
        throw std::system_error(spawned, std::generic_category(), "cannot run diff");
    }
    const int status = waitFor(child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) {
        // Whoever read the diff has gone (`... --diff | head`): end as a filter does then,
        // quietly, by the same signal.
        std::signal(SIGPIPE, SIG_DFL);
        // The default action was restored first, as an ignored SIGPIPE would not end the process.
        std::raise(SIGPIPE);
    }
    if (!WIFEXITED(status)) {
        throw std::runtime_error("diff ended by signal " + std::to_string(WTERMSIG(status)));
    }
    // Status 1 is the usual result here, a page with changes; 2, for instance, throws.
    if (WEXITSTATUS(status) != kDiffersStatus && WEXITSTATUS(status) != 0) {
        throw std::runtime_error("diff failed with exit status " +
                                 std::to_string(WEXITSTATUS(status)));
    }
}

} // namespace qb::cli
