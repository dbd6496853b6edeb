#pragma once

#include <string>
#include <vector>

namespace qb {

// The user's own graphical text editor as a command (the program, then its own arguments), from
// VISUAL, else EDITOR, split at blanks. Empty when there is no graphical display (neither
// DISPLAY nor WAYLAND_DISPLAY is set) or when neither names an editor that opens a window.
std::vector<std::string> graphicalEditorCommand();

// True for editors that work only inside a terminal (vi, nano, emacs -nw, ...): started
// detached, without one, they would show nothing.
bool isTerminalOnlyEditor(const std::vector<std::string>& command);

} // namespace qb
