#include "app/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace qb::app {

namespace {
constexpr const char* kContextProperty = "helpContext";
} // namespace

std::function<void(int)> showHelpTopic = openRealHelpTopic;

void setHelpContext(QWidget* widget, int context) {
    widget->setProperty(kContextProperty, context);
}

int resolvedHelpContext(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const int context = w->property(kContextProperty).toInt();
        if (context != 0) {
            return context;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return 0;
}

QString helpFilePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/HELP1.html");
}

void openRealHelpTopic(int context) {
    QUrl url = QUrl::fromLocalFile(helpFilePath());
    url.setFragment(QString::number(context));
    QDesktopServices::openUrl(url);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const int context = resolvedHelpContext(widget);
    if (context != 0) {
        showHelpTopic(context);
    }
    return true;
}

} // namespace qb::app
