#include "app/window_turns.h"

#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace qb::app {

namespace {

// Where the main window stood when it was last hidden.
constexpr const char* kPlaceProperty = "placeBeforeHidden";

// `frame` moved as little as needed to lie inside `area` (its top left corner wins when it is
// larger than the area).
QPoint keptInside(QRect frame, const QRect& area) {
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height())));
    return frame.topLeft();
}

// Shows `window` with the top left corner of its frame at `place`. A window manager may place a
// window where it likes when the window is mapped, but follows a move of a mapped window, so the
// place is given again once the window is shown.
void showAt(QWidget* window, const QPoint& place) {
    window->move(place);
    window->show();
    if (QWindow* handle = window->windowHandle()) {
        handle->setFramePosition(place);
    }
}

} // namespace

void openOver(QWidget* mainWindow, QWidget* subWindow) {
    QRect frame(QPoint(), subWindow->frameGeometry().size());
    frame.moveCenter(mainWindow->frameGeometry().center());
    QPoint place = frame.topLeft();
    if (const QScreen* screen = mainWindow->screen()) {
        place = keptInside(frame, screen->availableGeometry());
    }
    showAt(subWindow, place);
    mainWindow->setProperty(kPlaceProperty, mainWindow->pos());
    mainWindow->hide();
}

void returnTo(QWidget* mainWindow, QWidget* subWindow) {
    const QVariant place = mainWindow->property(kPlaceProperty);
    if (place.isValid()) {
        showAt(mainWindow, place.toPoint());
    } else {
        mainWindow->show();
    }
    subWindow->hide();
}

} // namespace qb::app
