/*
 * Runs ShellOpen and ShellLaunch against small shell scripts instead of real desktop programs and
 * checks which program was started, in which folder and with which arguments. The fixture points
 * PATH at a temporary folder of such scripts; each recorder leaves one file per run, which the
 * tests poll for because the started program runs on its own. Records pile up within a test, so a
 * test that starts several programs in turn clears them before it waits for the next. Further
 * tests cover programs that cannot start, the choice of a text editor, and the callback that
 * reports a program ending at once with a failure.
 */
#include "launch/uc_shell.h"
#include "support/temp_dir.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace qb {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TempDir;

// What a stand-in program saw when it ran.
struct RecordedRun {
    std::string program; // the name it was started under
    fs::path workingDir;
    std::vector<std::string> arguments;
};

// The environment variables the shell functions read, set for one test and put back after.
class ScopedEnvironment {
  public:
    // Leaves every listed variable unset, so the desktop session the tests run in cannot influence
    // which program is chosen.
    ScopedEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // nullopt keeps "was not set" apart from "was set to an empty text", so that the
            // destructor can bring back either state.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    // A copy would put the old values back a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Only the names in kNames are saved, so a variable set here that is not in that list would
    // stay set for later tests.
    void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

  private:
    static constexpr const char* kNames[] = {"PATH",   "HOME",   "DISPLAY",
                                             "VISUAL", "EDITOR", "WAYLAND_DISPLAY"};
    std::map<std::string, std::optional<std::string>> saved_;
};

// A folder of stand-in programs, first (and only) in PATH. Each one records its name, working
// folder and arguments, NUL-separated, as a file of its own in the records folder.
class StandInPrograms : public ::testing::Test {
  protected:
    // With PATH holding nothing but bin(), a program a test has not put there cannot be found,
    // even if the machine has it installed.
    void SetUp() override {
        fs::create_directories(bin());
        fs::create_directories(records());
        fs::create_directories(home());
        environment_.set("PATH", bin().string());
        environment_.set("HOME", home().string());
    }

    fs::path bin() const { return dir_ / "bin"; }
    fs::path records() const { return dir_ / "records"; }
    // The space in the name shows up any place where the folder would be split into words.
    fs::path home() const { return dir_ / "home folder"; }
    fs::path work() const { return dir_.path(); }
    ScopedEnvironment& environment() { return environment_; }

    // Adds a program that records its run. printf repeats its format for each argument, so every
    // field ends in a NUL and spaces or quotes inside one survive. The name is written into the
    // script's text, so a program started by its full path is still recorded by its bare name.
    void addRecorder(const std::string& name) {
        // The shell replaces $$ with its process number, so two runs of one program leave two
        // files and neither hides the other.
        const std::string record = (records() / name).string() + ".$$";
        writeScript(name, "printf '%s\\0' \"" + name + "\" \"$(pwd -P)\" \"$@\" > \"" + record +
                              ".part\"\n/bin/mv \"" + record + ".part\" \"" + record + "\"\n");
    }

    void writeScript(const std::string& name, const std::string& body) {
        const fs::path path = bin() / name;
        test::writeFile(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
    }

    // Waits (a generous while) for `count` runs to be recorded; returns those recorded.
    std::vector<RecordedRun> waitForRuns(std::size_t count) const {
        // A steady clock, so a change of the system time neither cuts the wait short nor draws it
        // out.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::vector<RecordedRun> runs;
        // Looks at least once before the time is asked. The result may hold more or fewer runs
        // than `count`, so callers check its size.
        while ((runs = recordedRuns()).size() < count &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        return runs;
    }

    RecordedRun waitForOneRun() const {
        const std::vector<RecordedRun> runs = waitForRuns(1);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
        // timeout the caller gets an empty record, and its own comparisons go on without reading
        // past the end.
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? RecordedRun{} : runs.front();
    }

    // True once this process has no child left, running or ended and not reaped (looked at
    // without reaping any).
    static bool waitUntilNoChildIsLeft() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            siginfo_t info{};
            // WNOWAIT leaves an ended child to be waited for, so this look does not take the exit
            // status away from the code under test. While a child is still running WNOHANG makes
            // the call return 0; only ECHILD means that none is left.
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

  private:
    // The folder is listed in no particular order, so nothing may be concluded from the order of
    // the runs.
    std::vector<RecordedRun> recordedRuns() const {
        std::vector<RecordedRun> runs;
        for (const auto& entry : fs::directory_iterator(records())) {
            if (entry.path().extension() != ".part") {
                runs.push_back(parse(test::readFile(entry.path())));
            }
        }
        return runs;
    }

    // Splits at the NULs: "viewer\0/tmp\0./x\0" gives the program "viewer", the folder "/tmp" and
    // the one argument "./x". An empty argument is kept as an empty field.
    static RecordedRun parse(const std::string& record) {
        std::vector<std::string> fields;
        for (std::size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos;
             start = end + 1) {
            fields.push_back(record.substr(start, end - start));
        }
        // The name and the folder come first in every record; without both, the iterator to the
        // third field would lie past the end.
        if (fields.size() < 2) {
            return {};
        }
        return {fields[0], fields[1], {fields.begin() + 2, fields.end()}};
    }

    // Declared before environment_ and so destroyed after it: PATH and HOME are put back before
    // the folder they point into goes.
    TempDir dir_;
    ScopedEnvironment environment_;
};

// A name no option parser may take whole: spaces, both quotes, a leading "-".
const std::string kAwkwardName = "-n \"quoted\" 'single' name.htm";

TEST_F(StandInPrograms, ShellOpenPassesTheFileWholeToTheDesktopOpener) {
    addRecorder("xdg-open");
    const fs::path file = work() / kAwkwardName;
    ShellOpen("", file);
    RecordedRun run = waitForOneRun();
    EXPECT_EQ(run.program, "xdg-open");
    EXPECT_EQ(run.arguments, std::vector<std::string>{file.string()});

    // Removes the first run's record, so that the next wait cannot be satisfied by it.
    fs::remove(records() / fs::directory_iterator(records())->path().filename());
    ShellOpen("Open", kAwkwardName);
    run = waitForOneRun();
    // The relative name gets "./" in front, so its leading "-" cannot be read as an option; the
    // absolute path above is passed unchanged.
    EXPECT_EQ(run.arguments, std::vector<std::string>{"./" + kAwkwardName});
    EXPECT_EQ(run.workingDir, fs::current_path());
}

TEST_F(StandInPrograms, ShellOpenOpensNothingForOtherVerbsOrNoFile) {
    addRecorder("xdg-open");
    ShellOpen("print", work() / "a.htm");
    ShellOpen("edit", work() / "a.htm");
    ShellOpen("open", fs::path());
    ShellOpen("open", work() / "b.htm"); // started last, so any run before it is in by now
    waitForOneRun();
    // Gives a run that should not have happened time to leave its record too.
    std::this_thread::sleep_for(100ms);
    // Returns at once with everything recorded so far, so a second run would make the size 2.
    const std::vector<RecordedRun> runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().arguments, std::vector<std::string>{(work() / "b.htm").string()});
}

TEST_F(StandInPrograms, ShellLaunchPassesTheParameterWholeInTheWorkingFolder) {
    addRecorder("viewer");
    ASSERT_EQ(ShellLaunch("viewer", kAwkwardName, work().string(), 1), 0);
    const RecordedRun run = waitForOneRun();
    // The recorder writes `pwd -P`, which has links resolved, so the expected folder is resolved
    // as well.
    EXPECT_EQ(run.workingDir, fs::canonical(work()));
    EXPECT_EQ(run.arguments, std::vector<std::string>{"./" + kAwkwardName});

    // No zombie stays behind: the program's end is waited for here.
    EXPECT_TRUE(waitUntilNoChildIsLeft());
}

TEST_F(StandInPrograms, ShellLaunchWithoutParameterPassesNoArgument) {
    addRecorder("viewer");
    ASSERT_EQ(ShellLaunch((bin() / "viewer").string(), "", "", 1), 0);
    const RecordedRun run = waitForOneRun();
    // An empty parameter must vanish altogether; passed on as an empty argument it would be
    // recorded as one empty field.
    EXPECT_TRUE(run.arguments.empty());
    EXPECT_EQ(run.workingDir, fs::current_path());
}

TEST_F(StandInPrograms, WindowsFolderStandsForTheHomeFolder) {
    addRecorder("viewer");
    // The spellings differ in case, in the kind of slash and in a trailing separator.
    for (const char* folder : {"c:\\windows", "C:\\WINDOWS\\", "c:/Windows"}) {
        fs::remove_all(records());
        fs::create_directories(records());
        ASSERT_EQ(ShellLaunch("viewer", "x.txt", folder, 1), 0) << folder;
        EXPECT_EQ(waitForOneRun().workingDir, fs::canonical(home())) << folder;
    }
}

TEST_F(StandInPrograms, ShellLaunchFailsWhenTheProgramCannotStart) {
    addRecorder("viewer");
    test::writeFile(bin() / "not-executable", "#!/bin/sh\n");
    // Readable but not executable, so the file is found and still cannot be started.
    fs::permissions(bin() / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
    // viewer itself can run, so the fourth case fails on its working folder alone. The last one
    // has no program name at all.
    const std::pair<std::string, std::string> cases[] = {
        {"missing-program", work().string()},
        {"not-executable", work().string()},
        {(work() / "nowhere" / "viewer").string(), work().string()},
        {"viewer", (work() / "no such folder").string()},
        {"", work().string()},
    };
    for (const auto& [program, folder] : cases) {
        // Any value but 0 will do; the test does not tie a case to a particular error number.
        EXPECT_NE(ShellLaunch(program, "x.txt", folder, 1), 0) << program << " in " << folder;
    }
    EXPECT_TRUE(fs::is_empty(records()));
}

TEST_F(StandInPrograms, NotepadIsTheDesktopsPlainTextEditor) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        bool defaultApplication; // xdg-mime and gtk-launch are there
        std::string program;
        std::vector<std::string> argumentsBeforeFile;
    };
    // The first case shows the order of choice: a graphical VISUAL wins although EDITOR and a
    // default application are there too. vim and "emacs -nw" are passed over even with a display,
    // and without a display gui-editor is not used either. xdg-open is what remains when nothing
    // else fits.
    const Case cases[] = {
        {"graphical VISUAL with its own option",
         {{"DISPLAY", ":0"}, {"VISUAL", "gui-editor --new-window"}, {"EDITOR", "vim"}},
         true,
         "gui-editor",
         {"--new-window"}},
        {"graphical EDITOR under Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"EDITOR", bin().string() + "/gui-editor"}},
         false,
         "gui-editor",
         {}},
        {"terminal editors passed over",
         {{"DISPLAY", ":0"}, {"VISUAL", "vim"}, {"EDITOR", "emacs -nw"}},
         false,
         "xdg-open",
         {}},
        {"no display", {{"VISUAL", "gui-editor"}}, false, "xdg-open", {}},
        {"editor not installed",
         {{"DISPLAY", ":0"}, {"VISUAL", "absent-editor"}},
         false,
         "xdg-open",
         {}},
        {"default text/plain application",
         {{"DISPLAY", ":0"}},
         true,
         "gtk-launch",
         {"text-editor.desktop"}},
    };
    const fs::path file = work() / kAwkwardName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty bin(), or the xdg-mime and gtk-launch of the first case
        // would still be found in the second.
        fs::remove_all(bin());
        fs::remove_all(records());
        fs::create_directories(bin());
        fs::create_directories(records());
        // All four are installed in every case, so a wrong choice is recorded under its name;
        // absent-editor is deliberately not among them.
        for (const char* name : {"gui-editor", "vim", "emacs", "xdg-open"}) {
            addRecorder(name);
        }
        if (c.defaultApplication) {
            // Answers only this exact query; with other arguments the test fails, nothing is
            // printed and the status is not 0.
            writeScript("xdg-mime", "[ \"$*\" = 'query default text/plain' ] && "
                                    "echo text-editor.desktop\n");
            addRecorder("gtk-launch");
        }
        // A case lists only what it sets, so the values of the one before have to go first. PATH
        // and HOME stay.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VISUAL", "EDITOR"}) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : c.environment) {
            environment().set(name.c_str(), value);
        }

        for (const char* notepad : {"notepad.exe", "NOTEPAD.EXE"}) {
            fs::remove_all(records());
            fs::create_directories(records());
            ASSERT_EQ(ShellLaunch(notepad, file.string(), "c:\\windows", 1), 0);
            const RecordedRun run = waitForOneRun();
            // The editor's own options come before the file, as in `gui-editor --new-window FILE`.
            std::vector<std::string> expected = c.argumentsBeforeFile;
            expected.push_back(file.string());
            EXPECT_EQ(run.program, c.program);
            EXPECT_EQ(run.arguments, expected);
            EXPECT_EQ(run.workingDir, fs::canonical(home()));
        }
    }
}

// What a quick-failure report heard: the program's path and its exit status.
using Failure = std::pair<fs::path, int>;

TEST_F(StandInPrograms, ProgramThatFailsAtOnceIsReported) {
    writeScript("xdg-open", "exit 1\n");
    writeScript("viewer", "exit 3\n");
    // Starts a program through `start` and waits for its report. The ASSERTs leave only this
    // lambda, so the second call is made even if the first one fails.
    const auto expectReport = [](const auto& start, const Failure& expected) {
        // Shared with the callback, which may still be held after this lambda has returned on a
        // timeout. A promise takes one value, so a second report would throw.
        auto heard = std::make_shared<std::promise<Failure>>();
        ASSERT_EQ(start([heard](const fs::path& program, int status) {
                      heard->set_value({program, status});
                  }),
                  0);
        std::future<Failure> report = heard->get_future();
        // Waiting with a limit first makes a missing report a failure; get() alone would block for
        // ever.
        ASSERT_EQ(report.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(report.get(), expected);
    };
    expectReport([&](QuickFailure report) { return ShellOpen("open", work() / "a.htm", report); },
                 Failure{bin() / "xdg-open", 1});
    expectReport([&](QuickFailure report) { return ShellLaunch("viewer", "a.txt", "", 1, report); },
                 Failure{bin() / "viewer", 3});
}

TEST_F(StandInPrograms, ProgramThatRunsOrCannotStartIsNotReportedAsFailing) {
    addRecorder("xdg-open");
    // Atomic and shared, so the count stays valid and correct if a report comes from another
    // thread or after the test has ended.
    auto reports = std::make_shared<std::atomic<int>>(0);
    const QuickFailure count = [reports](const fs::path&, int) { ++*reports; };
    ASSERT_EQ(ShellOpen("open", work() / "a.htm", count), 0);
    waitForOneRun();
    // A program that cannot start is told by the return value, not through the callback.
    EXPECT_NE(ShellLaunch("missing-program", "a.txt", "", 1, count), 0);
    EXPECT_TRUE(waitUntilNoChildIsLeft());
    std::this_thread::sleep_for(100ms); // the watch reports, if at all, just after the reaping
    EXPECT_EQ(*reports, 0);
}

TEST_F(StandInPrograms, ShellOpenWithoutOpenerSaysSo) {
    // No recorder was added, so PATH leads to an empty folder and the error comes back from the
    // call itself.
    EXPECT_EQ(ShellOpen("open", work() / "a.htm"), ENOENT);
}

} // namespace
} // namespace qb
