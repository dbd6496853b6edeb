#include "app/ad_removal_window.h"

#include "adremover/ad_removal.h"
#include "adremover/ad_texts.h"
#include "app/file_list.h"
#include "app/help.h"
#include "app/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb::app {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int pixelSize,
              const QRect& place) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    result->setFont(font);
    result->setGeometry(place);
    return result;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TForm2::TForm2(QWidget* mainWindow) : mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Удалить рекламу"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(227, 97);
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setHelpContext(this, 9);

    label(this, "Label1", QStringLiteral("начало:   "), 16, {2, 5, 62, 22});
    // The angle brackets show that each marker is written between "<" and ">"; the window's
    // help context covers every control.
    label(this, "Label2", QStringLiteral("<"), 20, {67, 3, 12, 24});
    Edit1_ = new QLineEdit(fromUtf8(qb::kDefaultStartText), this);
    Edit1_->setObjectName(QStringLiteral("Edit1"));
    Edit1_->setGeometry(80, 6, 130, 21);
    label(this, "Label3", QStringLiteral(">"), 20, {212, 3, 14, 24});

    label(this, "Label4", QStringLiteral("конец:"), 16, {2, 35, 62, 22});
    label(this, "Label5", QStringLiteral("<"), 20, {67, 33, 12, 24});
    Edit2_ = new QLineEdit(fromUtf8(qb::kDefaultEndText), this);
    Edit2_->setObjectName(QStringLiteral("Edit2"));
    Edit2_->setGeometry(80, 36, 130, 21);
    label(this, "Label6", QStringLiteral(">"), 20, {212, 33, 14, 24});

    auto* Button1 = new QPushButton(QStringLiteral("удалить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 66, 100, 25);
    auto* Button2 = new QPushButton(QStringLiteral("выйти"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(119, 66, 100, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::showMessage(std::string_view text) { ShowMessage(text); }

void TForm2::Button1Click() {
    auto* list = mainWindow_->findChild<FileListBox*>(QStringLiteral("FileListBox1"));
    if (list == nullptr) {
        return;
    }
    const std::vector<std::filesystem::path> pages = list->selectedPages();
    // The markers are compared with the pages' bytes; typed text is taken as UTF-8.
    qb::AdMarkers markers;
    markers.startText = Edit1_->text().toStdString();
    markers.endText = Edit2_->text().toStdString();
    qb::RemovalSetup setup;
    setup.messages = this;
    qb::AdRemoval(markers, setup).run(pages, list->count() > 0);
}

void TForm2::Button2Click() {
    mainWindow_->show();
    hide();
}

} // namespace qb::app
