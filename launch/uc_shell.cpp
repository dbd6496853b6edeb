/*
 * Turns a request to open a file or start a program into a Command and hands it to launchDetached.
 * ShellOpen gives the file to the desktop's opener, while ShellLaunch takes either the named
 * program or the first match in a chain of text editors, then adds the parameter. A lookup that
 * finds nothing gives an empty optional, which both entry points turn into ENOENT before anything
 * is started. No state is kept between calls, so each looks its program up afresh.
 */
#include "launch/uc_shell.h"

#include "launch/program_launch.h"
#include "launch/text_editor_choice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qb {

namespace {

// A program to start: its path, then its arguments.
struct Command {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The name after the last "\" or "/".
std::string_view lastName(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool isPlainTextEditor(std::string_view file) {
    // The folder is dropped first, so "C:\Windows\Notepad.exe" counts as well as the bare name.
    const std::string_view name = lastName(file);
    return equalsNoCase(name, "notepad.exe") || equalsNoCase(name, "notepad");
}

bool isWindowsFolder(std::string_view folder) {
    // "C:\Windows\" loses its last separator and then matches; "/" shrinks to nothing and matches
    // neither spelling.
    while (folder.ends_with('\\') || folder.ends_with('/')) {
        folder.remove_suffix(1);
    }
    return equalsNoCase(folder, "c:\\windows") || equalsNoCase(folder, "c:/windows");
}

std::filesystem::path workingFolder(std::string_view folder) {
    if (!isWindowsFolder(folder)) {
        return std::filesystem::path(folder);
    }
    // Without HOME the path stays empty, which launchDetached takes as no change of folder.
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

// Appends the parameter, when there is one, as a single argument.
Command withParameter(Command command, std::string_view parameter) {
    if (!parameter.empty()) {
        // Blanks do not split the parameter: "my notes.txt" arrives as one argument, behind those
        // the command already has.
        command.arguments.push_back(pathArgument(parameter));
    }
    return command;
}

std::optional<Command> userEditor() {
    std::vector<std::string> editor = graphicalEditorCommand();
    if (editor.empty()) {
        return std::nullopt;
    }
    const auto program = findProgram(editor.front());
    if (!program) {
        return std::nullopt;
    }
    // Only the editor's own arguments stay, since launchDetached puts the program in front again:
    // {"editor", "-n"} becomes the found path with {"-n"}.
    editor.erase(editor.begin());
    return Command{*program, std::move(editor)};
}

// The desktop entry of the default text/plain application, started through gtk-launch.
std::optional<Command> defaultTextApplication() {
    const auto query = findProgram("xdg-mime");
    const auto launcher = findProgram("gtk-launch");
    if (!query || !launcher) {
        return std::nullopt;
    }
    // This waits until the query has ended; a failed one counts as an empty answer.
    std::string entry = programOutput(*query, {"query", "default", "text/plain"}).value_or("");
    // Drops the line end of the answer. The cast matters because isspace is undefined for a
    // negative char.
    while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())) != 0) {
        entry.pop_back();
    }
    // A line break still inside means several lines, which cannot be one entry name.
    if (entry.empty() || entry.find('\n') != std::string::npos) {
        return std::nullopt;
    }
    // The entry has to be the first argument; withParameter puts the file after it.
    return Command{*launcher, {entry}};
}

std::optional<Command> desktopOpener() {
    const auto opener = findProgram("xdg-open");
    return opener ? std::optional(Command{*opener, {}}) : std::nullopt;
}

std::optional<Command> plainTextEditor() {
    // The environment's editor is tried first, so the query process runs only when that gives no
    // program.
    if (auto editor = userEditor()) {
        return editor;
    }
    if (auto application = defaultTextApplication()) {
        return application;
    }
    return desktopOpener();
}

std::optional<Command> program(std::string_view file) {
    const auto path = findProgram(file);
    return path ? std::optional(Command{*path, {}}) : std::nullopt;
}

} // namespace

int ShellOpen(std::string_view verb, const std::filesystem::path& file,
              QuickFailure onQuickFailure) {
    if (file.empty() || !(verb.empty() || equalsNoCase(verb, "open"))) {
        return 0;
    }
    const auto opener = desktopOpener();
    if (!opener) {
        return ENOENT;
    }
    const Command command = withParameter(*opener, file.native());
    // With no change of folder, a relative file still names the same file for the opener.
    return launchDetached(command.program, command.arguments, {}, std::move(onQuickFailure));
}

int ShellLaunch(std::string_view file, std::string_view parameters, std::string_view workingDir,
                int showMode, QuickFailure onQuickFailure) {
    (void)showMode;
    const auto found = isPlainTextEditor(file) ? plainTextEditor() : program(file);
    if (!found) {
        return ENOENT;
    }
    const Command command = withParameter(*found, parameters);
    return launchDetached(command.program, command.arguments, workingFolder(workingDir),
                          std::move(onQuickFailure));
}

} // namespace qb
