/*
 * Finds the help topic for a widget and opens the help page at it. The context number is stored as
 * a dynamic property on the widget, so any widget can carry one without a special class. HelpKey
 * catches F1, resolves the number through the parents, and calls showHelpTopic, which by default
 * opens the page with the number as the URL fragment.
 */
#include "app/help.h"

#include "app/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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
        // A widget without the property yields an invalid QVariant, whose toInt() is 0, the same
        // as no context.
        const int context = w->property(kContextProperty).toInt();
        if (context != 0) {
            return context;
        }
        // Stops at the window itself, after its own number was tried, so a dialog does not take
        // over the context of the window that owns it.
        if (w->isWindow()) {
            break;
        }
    }
    return 0;
}

QString helpFilePathFor(const QString& programDir) {
    const QString beside = programDir + QStringLiteral("/help/HELP1.html");
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // QB_INSTALLED_HELP_DIR: the installed help folder relative to the installed executable's.
    return QDir::cleanPath(programDir + QStringLiteral("/" QB_INSTALLED_HELP_DIR "/HELP1.html"));
}

QString helpFilePath() {
    return helpFilePathFor(QCoreApplication::applicationDirPath());
}

void openRealHelpTopic(int context) {
    const QString page = helpFilePath();
    if (!QFileInfo::exists(page)) {
        messageBox(MessageKind::Error,
                   QStringLiteral("Не удалось показать справку: нет файла справки %1.").arg(page));
        return;
    }
    QUrl url = QUrl::fromLocalFile(page);
    // Context 6 opens HELP1.html#6, so the page needs an anchor named by each number.
    url.setFragment(QString::number(context));
    if (!QDesktopServices::openUrl(url)) {
        messageBox(MessageKind::Error,
                   QStringLiteral("Не удалось показать справку: не найдена программа, которая "
                                  "открывает страницы (браузер или xdg-open)."));
    }
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The key press also passes through the QWindow behind the widgets; letting it go on allows it
    // to reach the focused widget.
    if (widget == nullptr) {
        return false;
    }
    const int context = resolvedHelpContext(widget);
    if (context != 0) {
        showHelpTopic(context);
    }
    // F1 is consumed even when no context was found, so it does not travel on to the parents.
    return true;
}

} // namespace qb::app
