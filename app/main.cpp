#include "app/error_handler.h"
#include "app/start_up.h"
#include "toolkit/toolkit_translations.h"

int main(int argc, char* argv[]) {
    qb::app::QuillbrookApplication app(argc, argv);
    qb::toolkit::installToolkitTranslations(app);
    const qb::app::Windows windows = qb::app::startUp(app);
    return app.exec();
}
