#pragma once

#include "launch/program_launch.h"

#include <filesystem>
#include <string_view>

namespace qb {

// Opens a file with the program the desktop associates with it (xdg-open, found through PATH).
// `verb` is empty or "open" (any letter case); other verbs and an empty path open nothing (and
// return 0). Returns 0 once the opener runs, ENOENT when there is none, else the errno of its
// start; `onQuickFailure` hears of an opener that fails at once. Nothing is shown here.
int ShellOpen(std::string_view verb, const std::filesystem::path& file,
              QuickFailure onQuickFailure = {});

// Starts `file` (a program, found through PATH unless it holds a "/") detached, with
// `parameters` as its one argument, passed whole (none when empty), in `workingDir` (empty:
// this process's own).
// - "notepad.exe" (or "notepad", any case) stands for the plain-text editor: a graphical editor
//   named by VISUAL or EDITOR, else the desktop's default application for text/plain (through
//   xdg-mime and gtk-launch), else xdg-open.
// - "c:\windows" (any case) as the working folder stands for the user's home folder ($HOME).
// - A parameter starting with "-" is passed as "./-...", the same file that no program takes
//   for an option.
// `showMode` is accepted for the callers' sake; where a window goes is the desktop's choice.
// Returns 0 once the program runs, else the errno of what failed; `onQuickFailure` hears of a
// program that fails at once. Nothing is shown here.
int ShellLaunch(std::string_view file, std::string_view parameters, std::string_view workingDir,
                int showMode, QuickFailure onQuickFailure = {});

} // namespace qb
