/*
 * Sets up the language before the windows are built, and keeps them until the event loop ends.
 */
#include "app/error_handler.h"
#include "app/start_up.h"
#include "toolkit/language.h"

int main(int argc, char* argv[]) {
    qb::app::QuillbrookApplication app(argc, argv);
    if (!qb::toolkit::setUpLanguage(app, QStringLiteral("quillbrook"))) {
        return 2;
    }
    const qb::app::Windows windows = qb::app::startUp(app);
    return app.exec();
}
