#pragma once

class QWidget;

namespace qb::app {

// The program's windows take turns: only one of them is visible at a time.

// Shows `subWindow` centred over `mainWindow` (kept on the screen), then hides the main window.
void openOver(QWidget* mainWindow, QWidget* subWindow);

// Shows `mainWindow` again where it stood before it was hidden, then hides `subWindow`.
void returnTo(QWidget* mainWindow, QWidget* subWindow);

} // namespace qb::app
