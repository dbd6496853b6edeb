#include "app/settings_window.h"

#include "app/help.h"

#include <QCheckBox>
#include <QPushButton>

namespace qb::app {

TForm3::TForm3(qb::CleaningOptions& options, QWidget* mainWindow)
    : options_(options), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("настройки"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(250, 162);
    setHelpContext(this, 1);
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    windowFont.setStretch(QFont::SemiCondensed); // the caption fits the narrow window
    setFont(windowFont);

    CheckBox1 = new QCheckBox(QStringLiteral("проверять ссылки на доступность"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(24, 16, 218, 17);
    CheckBox1->setChecked(options_.checkLinks);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { options_.checkLinks = on; });

    auto* Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 136, 233, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::showEvent(QShowEvent* event) {
    CheckBox1->setChecked(options_.checkLinks);
    QWidget::showEvent(event);
}

void TForm3::Button1Click() {
    mainWindow_->show();
    hide();
}

} // namespace qb::app
