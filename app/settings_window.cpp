#include "app/settings_window.h"

#include "app/control_table.h"
#include "app/help.h"
#include "app/window_turns.h"

#include <QCheckBox>
#include <QCloseEvent>

namespace qb::app {

namespace {

using enum ControlKind;

// clang-format off
constexpr ControlRow<TForm3> kControls[] = {
    // name       kind      place              caption                            hint help picture font handler
    {"CheckBox1", checkBox, {24, 16, 218, 17}, QT_TRANSLATE_NOOP("qb::app::TForm3", "проверять ссылки на доступность"), "",  0,   {},     0,   nullptr},
    {"Button1",   button,   {8, 136, 233, 25}, QT_TRANSLATE_NOOP("qb::app::TForm3", "OK"),                              "",  0,   {},     0,   &TForm3::Button1Click},
};
// clang-format on

} // namespace

TForm3::TForm3(qb::CleaningOptions& options, QWidget* mainWindow)
    : options_(options), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("настройки"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(250, 162);
    setHelpContext(this, 1);
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    windowFont.setStretch(QFont::SemiCondensed); // the caption fits the narrow window
    setFont(windowFont);

    createControls<TForm3>(this, this, kControls, staticMetaObject.className());
    CheckBox1 = controlNamed<QCheckBox>(this, "CheckBox1");
    CheckBox1->setChecked(options_.checkLinks);
    // The box takes effect at once, however it is switched.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { options_.checkLinks = on; });
}

void TForm3::showEvent(QShowEvent* event) {
    CheckBox1->setChecked(options_.checkLinks);
    QWidget::showEvent(event);
}

void TForm3::Button1Click() {
    returnTo(mainWindow_, this);
}

void TForm3::closeEvent(QCloseEvent* event) {
    // The window manager may offer a close button or key anyway: closing by it is "OK".
    if (event->spontaneous() && isVisible()) {
        returnTo(mainWindow_, this);
    }
    QWidget::closeEvent(event);
}

} // namespace qb::app
