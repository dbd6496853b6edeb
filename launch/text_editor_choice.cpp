/*
 * Picks the user's editor from the environment and passes over those that need a terminal.
 * graphicalEditorCommand first looks for a display, then splits VISUAL and EDITOR in turn and
 * returns the first command that isTerminalOnlyEditor lets through. That test goes by the
 * program's base name, and for Emacs by its options as well.
 */
#include "launch/text_editor_choice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace qb {

namespace {

constexpr std::array<std::string_view, 30> kTerminalEditors = {
    "vi",   "vim",   "nvim", "view",   "vis",   "nvi", "elvis", "ex",   "ed",     "red",
    "nano", "rnano", "pico", "mcedit", "joe",   "jed", "jstar", "jove", "micro",  "ne",
    "mg",   "zile",  "kak",  "hx",     "helix", "le",  "tilde", "dte",  "editor", "sensible-editor",
};

// Emacs opens a window when it can, unless told to stay in the terminal.
constexpr std::array<std::string_view, 4> kEmacsTerminalOptions = {"-nw", "--no-window-system",
                                                                   "-t", "--tty"};

// A variable set to an empty text counts as not set.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::vector<std::string> splitAtBlanks(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text != nullptr ? text : "");
    // Runs of blanks yield no empty words, and a null text yields none at all. Quotes have no
    // meaning here: a quoted path with a blank becomes two words.
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string_view baseName(std::string_view program) {
    const std::size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool isTerminalOnlyEditor(const std::vector<std::string>& command) {
    if (command.empty()) {
        return false;
    }
    const std::string_view name = baseName(command.front());
    if (contains(kTerminalEditors, name)) {
        return true;
    }
    if (name == "emacs" || name == "emacsclient") {
        return std::any_of(command.begin() + 1, command.end(), [](const std::string& option) {
            return contains(kEmacsTerminalOptions, option);
        });
    }
    // A name in neither group counts as graphical.
    return false;
}

std::vector<std::string> graphicalEditorCommand() {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        return {};
    }
    // A terminal editor in VISUAL does not end the search: with VISUAL "vim" and EDITOR "emacs"
    // the result is "emacs".
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        std::vector<std::string> command = splitAtBlanks(std::getenv(variable));
        if (!command.empty() && !isTerminalOnlyEditor(command)) {
            return command;
        }
    }
    return {};
}

} // namespace qb
