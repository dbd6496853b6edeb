#pragma once

#include "app/ad_removal_window.h"
#include "app/main_window.h"
#include "app/settings_window.h"

#include <memory>

namespace qb::app {

class QuillbrookApplication;

// The program's three windows, each one instance for the whole run. Destroyed in the reverse
// order of creation.
struct Windows {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm2> Form2;
};

// Start-up: the program title, F1 help, then Form1 (the main window, whose creation installs
// the error handler), Form3 and Form2 hidden, and the main window shown. The program ends when
// the main window is closed or by its "закрыть" command, not when the last window goes away.
Windows startUp(QuillbrookApplication& app);

} // namespace qb::app
