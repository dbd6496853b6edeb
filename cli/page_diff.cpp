#include "cli/page_diff.h"

#include "cli/interrupt_signals.h"
#include "cli/scratch_file.h"
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/page_checks.h"
#include "pageio/text_reader.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qb::cli {

namespace {

// diff's exit status when the files differ; 0 means they are the same, 2 trouble.
constexpr int kDiffersStatus = 1;
// Where diff finds the old text when it is not the page itself.
constexpr int kOldTextDescriptor = 3;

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

// What diff compares: the old text (the page's file, or a descriptor of a text made from it) and
// the new text's descriptor, read from its start.
struct DiffTexts {
    int oldText = -1; // -1: the page itself
    int newText = -1;
};

void rewind(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the new text");
    }
}

// Returns once diff has ended or a signal has asked the run to stop; diff is then ended too
// (SIGTERM), so that the run stops at once however long the diff. Where the system cannot watch
// a child (no pidfd_open), diff is left to end by itself.
void endOnInterrupt(pid_t child) {
    const int wake = interruptDescriptor();
    if (wake < 0) {
        return;
    }
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (ended < 0) {
        return;
    }
    pollfd watched[2] = {{ended, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
    }
    if ((watched[0].revents & POLLIN) == 0 && (watched[1].revents & POLLIN) != 0) {
        ::kill(child, SIGTERM);
    }
    ::close(ended);
}

int waitFor(pid_t child) {
    endOnInterrupt(child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "cannot wait for diff");
        }
    }
    return status;
}

void requireDiffSucceeded(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) {
        // Whoever read the diff has gone (`... --diff | head`): end as a filter does then,
        // quietly, by the same signal.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    if (!WIFEXITED(status)) {
        throw std::runtime_error("diff ended by signal " + std::to_string(WTERMSIG(status)));
    }
    if (WEXITSTATUS(status) != kDiffersStatus && WEXITSTATUS(status) != 0) {
        throw std::runtime_error("diff failed with exit status " +
                                 std::to_string(WEXITSTATUS(status)));
    }
}

void runDiff(const std::filesystem::path& page, const DiffTexts& texts, std::string_view label) {
    rewind(texts.newText);
    const std::string oldName = page.string();
    const std::string newName = oldName + " (" + std::string(label) + ")";
    const std::string oldFile =
        texts.oldText < 0 ? oldName : "/dev/fd/" + std::to_string(kOldTextDescriptor);
    std::vector<std::string> arguments = {"diff",    "-u",    "-a", "-N",    "--label", oldName,
                                          "--label", newName, "--", oldFile, "-"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    FileActions actions;
    ::posix_spawn_file_actions_adddup2(actions.get(), texts.newText, STDIN_FILENO);
    if (texts.oldText >= 0) {
        rewind(texts.oldText);
        ::posix_spawn_file_actions_adddup2(actions.get(), texts.oldText, kOldTextDescriptor);
    }
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, "diff", actions.get(), nullptr, argv.data(), environ);
    if (spawned != 0) {
        throw std::system_error(spawned, std::generic_category(), "cannot run diff");
    }
    requireDiffSucceeded(waitFor(child));
}

// Writes the text `in` holds in `encoding` into `to` as UTF-8, without its mark.
void decodeInto(TextReader& in, WideEncoding encoding, ScratchFile& to) {
    in.decodeAs(encoding);
    ByteWriter out;
    out.attach(to.descriptor(), to.name());
    while (!in.atEnd()) {
        const std::string_view piece = in.buffered();
        out.writeBytes(piece);
        in.consume(piece.size());
    }
    out.close();
}

// When `in` (open, nothing read yet) holds a wide text, puts its UTF-8 in `utf8`.
void decodeIfWide(TextReader& in, const std::filesystem::path& name,
                  std::optional<ScratchFile>& utf8) {
    const WideEncoding encoding = pageEncoding(name, in);
    if (encoding != WideEncoding::none) {
        decodeInto(in, encoding, utf8.emplace());
    }
}

// The UTF-8 of each wide side; nothing for a side that is not wide, or a page that cannot be
// opened (diff then tells).
void decodeWideSides(const std::filesystem::path& page, int newText,
                     std::optional<ScratchFile>& oldUtf8, std::optional<ScratchFile>& newUtf8) {
    TextReader in;
    bool opened = true;
    try {
        in.open(page);
    } catch (const FileError&) {
        opened = false;
    }
    if (opened) {
        decodeIfWide(in, page, oldUtf8);
    }
    rewind(newText);
    in.attach(newText, page);
    decodeIfWide(in, page, newUtf8);
}

} // namespace

void printPageDiff(const std::filesystem::path& page, int newText, std::string_view label) {
    std::optional<ScratchFile> oldUtf8;
    std::optional<ScratchFile> newUtf8;
    try {
        decodeWideSides(page, newText, oldUtf8, newUtf8);
    } catch (const FileError&) {
        // A text that breaks its encoding is shown as its bytes stand, and so is the other.
        oldUtf8.reset();
        newUtf8.reset();
    }
    DiffTexts texts;
    texts.oldText = oldUtf8 ? oldUtf8->descriptor() : -1;
    texts.newText = newUtf8 ? newUtf8->descriptor() : newText;
    runDiff(page, texts, label);
}

} // namespace qb::cli
