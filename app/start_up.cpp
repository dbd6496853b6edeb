#include "app/start_up.h"

#include "app/error_handler.h"
#include "app/help.h"

namespace qb::app {

Windows startUp(QuillbrookApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("Quillbrook"));
    app.installEventFilter(new HelpKey(&app));
    // The program ends when the main window closes or by its "закрыть" command, never because
    // the last visible window went away: the main window is hidden while another window is
    // shown, and a message box closed then would otherwise end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Windows windows;
    windows.Form1 = std::make_unique<TForm1>();
    windows.Form3 = std::make_unique<TForm3>(windows.Form1->options(), windows.Form1.get());
    windows.Form2 = std::make_unique<TForm2>(windows.Form1.get(), windows.Form1->fileList());
    windows.Form1->setOtherWindows(windows.Form2.get(), windows.Form3.get());
    windows.Form1->show();
    return windows;
}

} // namespace qb::app
