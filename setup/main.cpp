#include "setup/application_title.h"
#include "setup/installer_window.h"
#include "toolkit/language.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!qb::toolkit::setUpLanguage(app, QStringLiteral("setup"))) {
        return 2;
    }
    QCoreApplication::setApplicationName(
        qb::setup::applicationTitle(QCoreApplication::applicationFilePath()));
    // The distribution folder is the one that holds this program, wherever it was started from.
    qb::setup::TForm1 form(QCoreApplication::applicationDirPath());
    form.show();
    return app.exec();
}
