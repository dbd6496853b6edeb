/*
 * F1 presses become a browser page here. The event filter finds a context number by walking up
 * from the control through its parents and passes it to showHelpTopic, a replaceable function that
 * starts out as openRealHelpTopic. That one locates the help page for the windows' language and
 * gives it to openHelpTopic, which has a small redirect page written for the numbered section and
 * opens it through ShellOpen. A help page that is missing, or an opener that cannot be started,
 * ends in a message box.
 */
#include "app/help.h"

#include "app/message_box.h"
#include "app/program_failure.h"
#include "launch/uc_shell.h"
#include "toolkit/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <cerrno>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct HelpTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::HelpTexts)
};

namespace {
// A widget that was never given this property returns an invalid QVariant, whose toInt() is 0, so
// "not set" and "no context" read the same.
constexpr const char* kContextProperty = "helpContext";

// The execute bit is needed because this is applied to a folder: without it the owner could not
// reach the files inside.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The folder for the help's redirect pages, readable by this user alone; empty when none can be
// made.
QString redirectFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable gives an empty string, which is not an absolute path, so it falls through
    // to the temporary folder like a relative one.
    if (QDir::isAbsolutePath(runtime)) {
        const QString folder = runtime + QStringLiteral("/quillbrook");
        // mkpath also succeeds when the folder is already there, so the permissions are set on
        // each call and not left to how the folder was first made.
        if (QDir().mkpath(folder) && QFile::setPermissions(folder, kOwnerOnly)) {
            return folder;
        }
    }
    // Made 0700; removed when the program ends.
    static const QTemporaryDir fallback(QDir::tempPath() + QStringLiteral("/quillbrook-XXXXXX"));
    return fallback.isValid() ? fallback.path() : QString();
}

QByteArray redirectHtml(const QUrl& target) {
    // The address is put inside quoted attributes, so after percent-encoding characters such as
    // "&" are turned into entities too.
    const QString url = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const bool english = qb::toolkit::windowLanguage() == qb::toolkit::Language::english;
    // All four texts go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%20" in the encoded address could be taken for a marker by the next call.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%2\"><head><meta charset=\"utf-8\">\n"
                          "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
                          "<title>%3</title></head>\n"
                          "<body><p><a href=\"%1\">%4</a></p></body>"
                          "</html>\n")
        .arg(url, english ? QStringLiteral("en") : QStringLiteral("ru"),
             HelpTexts::tr("Справка").toHtmlEscaped(),
             HelpTexts::tr("Перейти к разделу справки").toHtmlEscaped())
        .toUtf8();
}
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
        // The window's own number has been looked at by now; the search ends here, so a dialog
        // does not take over the number of the window it belongs to.
        if (w->isWindow()) {
            break;
        }
    }
    return 0;
}

QString helpPageName(qb::toolkit::Language language) {
    return language == qb::toolkit::Language::english ? QStringLiteral("en/HELP1.html")
                                                      : QStringLiteral("HELP1.html");
}

QString helpFilePathFor(const QString& programDir, qb::toolkit::Language language) {
    const QString beside = programDir + QStringLiteral("/help/") + helpPageName(language);
    // Only this first place is checked. The installed path is returned whether or not it exists,
    // and openHelpTopic reports it when it is missing.
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // QB_INSTALLED_HELP_DIR: the installed help folder relative to the installed executable's.
    return QDir::cleanPath(programDir + QStringLiteral("/" QB_INSTALLED_HELP_DIR "/") +
                           helpPageName(language));
}

QString helpFilePathFor(const QString& programDir) {
    return helpFilePathFor(programDir, qb::toolkit::windowLanguage());
}

QString helpFilePath() {
    return helpFilePathFor(QCoreApplication::applicationDirPath());
}

QString writeHelpRedirect(const QString& page, int context) {
    const QString folder = redirectFolder();
    if (folder.isEmpty()) {
        return {};
    }
    QUrl target = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    target.setFragment(QString::number(context));
    // The name depends on the context alone: topic 7 is written to help-7.html each time,
    // replacing the earlier one.
    const QString path = folder + QStringLiteral("/help-%1.html").arg(context);
    QSaveFile file(path);
    // QSaveFile puts the page under its final name only at commit(), so a browser does not meet a
    // half written page, and a failure leaves an earlier one intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(redirectHtml(target)) < 0 ||
        !file.commit()) {
        return {};
    }
    return path;
}

void openRealHelpTopic(int context) {
    openHelpTopic(helpFilePath(), context);
}

void openHelpTopic(const QString& page, int context) {
    if (!QFileInfo::exists(page)) {
        messageBox(MessageKind::Error,
                   HelpTexts::tr("Не удалось показать справку: нет файла справки %1.").arg(page));
        return;
    }
    // The opener (xdg-open) drops the "#7" of a file URL, and the page would open at its top: it
    // is given a page of ours instead, which sends the browser on to the section. Where that page
    // cannot be written, the help opens at its top.
    QString opened = writeHelpRedirect(page, context);
    if (opened.isEmpty()) {
        opened = page;
    }
    const int failure =
        qb::ShellOpen("open", QFile::encodeName(opened).toStdString(), quickFailureReport(page));
    if (failure == ENOENT) {
        messageBox(MessageKind::Error,
                   HelpTexts::tr("Не удалось показать справку: не найдена программа, которая "
                                 "открывает страницы (браузер или xdg-open)."));
    } else if (failure != 0) {
        messageBox(MessageKind::Error, HelpTexts::tr("Не удалось показать справку: %1.")
                                           .arg(qb::toolkit::systemErrorText(failure)));
    }
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt offers a key press to the native window object before the focused widget; letting it pass
    // there is what brings it to the widget, where the parents can be searched.
    if (widget == nullptr) {
        return false;
    }
    const int context = resolvedHelpContext(widget);
    if (context != 0) {
        showHelpTopic(context);
    }
    // F1 is used up even when no context was found, so it does not travel on to the parents and
    // start the search again.
    return true;
}

} // namespace qb::app
