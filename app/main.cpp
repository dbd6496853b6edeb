#include "app/error_handler.h"
#include "app/start_up.h"

int main(int argc, char* argv[]) {
    qb::app::QuillbrookApplication app(argc, argv);
    const qb::app::Windows windows = qb::app::startUp(app);
    return app.exec();
}
