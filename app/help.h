#pragma once

#include "toolkit/language.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace qb::app {

// Context help: a control carries a help context number or none (0); F1 shows the topic of the
// nearest number on the chain from the focused control up through its parents.
void setHelpContext(QWidget* widget, int context);
// The context that F1 on `widget` resolves to, 0 when the chain holds none.
int resolvedHelpContext(const QWidget* widget);

// The help page of the windows' language (help/HELP1.html, in English help/en/HELP1.html), looked
// up from the executable's folder so that it is found whatever folder the
// folder list has made current: help/HELP1.html beside the executable (the build tree, the
// distribution folder and the folder `setup` copies it to), else the installed help in the data
// folder next to the executable's (/usr/bin/quillbrook reads
// /usr/share/quillbrook/help/HELP1.html). When neither exists, the installed one is named, for
// the message that says it is missing.
QString helpFilePath();
// The same for an executable in `programDir`, in the windows' language or in `language`.
QString helpFilePathFor(const QString& programDir);
QString helpFilePathFor(const QString& programDir, qb::toolkit::Language language);
// The help page's path inside the help folder: "HELP1.html", in English "en/HELP1.html".
QString helpPageName(qb::toolkit::Language language);

// Shows the topic of `context` (never 0) in the desktop's browser; says why in a message box when
// the page or a program to show it is missing, or when that program fails at once. Tests
// replace it.
extern std::function<void(int context)> showHelpTopic;
void openRealHelpTopic(int context);
// The same for the help page `page`.
void openHelpTopic(const QString& page, int context);

// Writes the page that sends the browser on to the section `context` of `page`, in a folder only
// this user can read ($XDG_RUNTIME_DIR/quillbrook, else a temporary folder of this run's), and
// returns its path; empty when it could not be written.
QString writeHelpRedirect(const QString& page, int context);

// Watches the whole application for F1 and shows the topic of the control that receives it.
class HelpKey : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qb::app
