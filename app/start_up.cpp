#include "app/start_up.h"

#include "app/error_handler.h"
#include "app/help.h"

namespace qb::app {

Windows startUp(QuillbrookApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("Quillbrook"));
    app.installEventFilter(new HelpKey(&app));
    Windows windows;
    windows.Form1 = std::make_unique<TForm1>();
    windows.Form3 = std::make_unique<TForm3>(windows.Form1->options(), windows.Form1.get());
    windows.Form2 = std::make_unique<TForm2>(windows.Form1.get(), windows.Form1->fileList());
    windows.Form1->setOtherWindows(windows.Form2.get(), windows.Form3.get());
    windows.Form1->show();
    return windows;
}

} // namespace qb::app
