#include "app/main_window.h"

#include "pageio/file_error.h"
#include "cleaning/messages.h"
#include "app/error_handler.h"
#include "app/file_commands.h"
#include "app/file_list.h"
#include "app/folder_lists.h"
#include "app/help.h"
#include "app/message_box.h"
#include "net/network_link_prober.h"
#include "launch/uc_shell.h"
#include "app/pictures.h"
#include "app/pie_gauge.h"
#include "options/property_table.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <string>
#include <system_error>

namespace qb::app {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Connects a command to the signal that starts it; its errors go to the error handler.
template <typename Sender, typename Signal>
void onCommand(Sender* sender, Signal signal, TForm1* form, void (TForm1::*handler)()) {
    QObject::connect(sender, signal, form, [sender, form, handler] {
        runCommand(sender, [form, handler] { (form->*handler)(); });
    });
}

// The window whose MyException the application calls, so that only it takes the handler away.
TForm1* errorReporter = nullptr;

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillbrook"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(825, 556);
    buildControls();
    buildOptionBoxes();
    showOptions();
    FormCreate();
}

TForm1::~TForm1() {
    auto* app = qobject_cast<QuillbrookApplication*>(QCoreApplication::instance());
    if (app != nullptr && errorReporter == this) {
        app->errorHandler = nullptr;
        errorReporter = nullptr;
    }
}

void TForm1::FormCreate() {
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    if (auto* app = qobject_cast<QuillbrookApplication*>(QCoreApplication::instance())) {
        app->errorHandler = [this](QObject* sender, const std::exception& error) {
            MyException(sender, error);
        };
        errorReporter = this;
    }
}

void TForm1::setOtherWindows(QWidget* form2, QWidget* form3) {
    form2_ = form2;
    form3_ = form3;
}

QToolButton* TForm1::speedButton(const char* name, const QRect& place, const QString& hint,
                                 int helpContext) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    if (helpContext != 0) {
        setHelpContext(button, helpContext);
    }
    return button;
}

void TForm1::buildControls() {
    auto* SpeedButton1 =
        speedButton("SpeedButton1", {0, 0, 33, 33}, QStringLiteral("удалить рекламу"), 9);
    SpeedButton1->setIcon(symbolPicture(QStringLiteral("✂"), Qt::darkRed));
    onCommand(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);

    auto* SpeedButton4 = speedButton("SpeedButton4", {40, 0, 33, 33},
                                     QStringLiteral("использовать все атрибуты"), 6);
    SpeedButton4->setIcon(symbolPicture(QStringLiteral("∀"), Qt::darkBlue));
    onCommand(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);

    auto* SpeedButton5 = speedButton("SpeedButton5", {80, 0, 33, 33},
                                     QStringLiteral("удалить импортируемые стили"), 6);
    SpeedButton5->setIcon(symbolPicture(QStringLiteral("@"), Qt::darkMagenta));
    onCommand(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);

    auto* SpeedButton9 = speedButton("SpeedButton9", {120, 0, 33, 33},
                                     QStringLiteral("открыть файл с помощью notepad.exe"), 6);
    SpeedButton9->setIcon(symbolPicture(QStringLiteral("✎"), Qt::darkGreen));
    onCommand(SpeedButton9, &QToolButton::clicked, this, &TForm1::SpeedButton9Click);

    auto* SpeedButton10 =
        speedButton("SpeedButton10", {160, 0, 33, 33}, QStringLiteral("обновить список файлов"), 0);
    SpeedButton10->setIcon(symbolPicture(QStringLiteral("⟳"), Qt::darkCyan));
    onCommand(SpeedButton10, &QToolButton::clicked, this, &TForm1::SpeedButton10Click);

    auto* Label1 = new QLabel(QStringLiteral("Для справки нажмите F1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(304, 8, 159, 16);
    setHelpContext(Label1, 6);

    Gauge1 = new PieGauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(712, 0, 33, 33);
    setHelpContext(Gauge1, 80);

    auto* SpeedButton2 =
        speedButton("SpeedButton2", {752, 0, 33, 33}, QStringLiteral("применить"), 6);
    SpeedButton2->setIcon(symbolPicture(QStringLiteral("✔"), Qt::darkGreen));
    onCommand(SpeedButton2, &QToolButton::clicked, this, &TForm1::Button1Click);

    auto* SpeedButton3 =
        speedButton("SpeedButton3", {792, 0, 33, 33}, QStringLiteral("закрыть"), 6);
    SpeedButton3->setIcon(symbolPicture(QStringLiteral("✖"), Qt::red));
    onCommand(SpeedButton3, &QToolButton::clicked, this, &TForm1::Button2Click);

    DriveComboBox1 = new DriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(0, 32, 345, 22);
    DriveComboBox1->setToolTip(QStringLiteral("Выбеоите текущий диск"));

    DirectoryListBox1 = new DirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(0, 56, 345, 177);
    DirectoryListBox1->setToolTip(QStringLiteral("Выберите текущий каталог"));
    setHelpContext(DirectoryListBox1, 2);

    FileListBox1 = new FileListBox(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(0, 232, 313, 228);
    FileListBox1->setToolTip(QStringLiteral("Выберите файл"));
    setHelpContext(FileListBox1, 7);
    onCommand(FileListBox1, &FileListBox::Change, this, &TForm1::nevidim);
    onCommand(FileListBox1, &FileListBox::Click, this, &TForm1::FileListBox1Click);
    onCommand(FileListBox1, &FileListBox::DblClick, this, &TForm1::FileListBox1DblClick);

    // The three lists are chained: drive -> folder -> files.
    connect(DriveComboBox1, &DriveComboBox::driveChosen, DirectoryListBox1,
            &DirectoryListBox::setDirectory);
    connect(DirectoryListBox1, &DirectoryListBox::Change, this,
            [this](const std::filesystem::path& folder) {
                DriveComboBox1->showDriveOf(folder);
                if (!firstShow_) {
                    runCommand(DirectoryListBox1,
                               [this, folder] { FileListBox1->setDirectory(folder); });
                }
            });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto menuItem = [this](const char* name, const QString& caption, auto handler) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        onCommand(action, &QAction::triggered, this, handler);
    };
    menuItem("N1", QStringLiteral("открыть"), &TForm1::N1Click);
    menuItem("N2", QStringLiteral("удалить файл"), &TForm1::SpeedButton6Click);
    menuItem("N3", QStringLiteral("удалить символ ~"), &TForm1::SpeedButton7Click);
    menuItem("notepadexe1", QStringLiteral("открыть с помощью notepad.exe"),
             &TForm1::SpeedButton9Click);
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(FileListBox1->viewport()->mapToGlobal(at));
    });

    auto* SpeedButton6 = new QToolButton(this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setGeometry(312, 233, 33, 103);
    SpeedButton6->setToolTip(QStringLiteral("Удалить выделенные файлы"));
    SpeedButton6->setIconSize(QSize(24, 24));
    SpeedButton6->setIcon(symbolPicture(QStringLiteral("✗"), Qt::red));
    onCommand(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);

    auto* SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setGeometry(312, 336, 33, 125);
    SpeedButton7->setToolTip(QStringLiteral("Удалить символ~из расширения"));
    SpeedButton7->setText(QStringLiteral("~"));
    QFont tilde = SpeedButton7->font();
    tilde.setPixelSize(27);
    SpeedButton7->setFont(tilde);
    onCommand(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);

    auto* Splitter1 = new QFrame(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(346, 32, 12, 502);
    Splitter1->setAutoFillBackground(true);
    QPalette grey = Splitter1->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    Splitter1->setPalette(grey);

    auto* BitBtn1 = new QPushButton(QStringLiteral("настройки"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(368, 512, 113, 25);
    setHelpContext(BitBtn1, 5);
    onCommand(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

    Button1 = new QPushButton(QStringLiteral("применить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(584, 512, 89, 25);
    setHelpContext(Button1, 5);
    onCommand(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Button3 = new QPushButton(QStringLiteral("OK"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(680, 512, 41, 25);
    setHelpContext(Button3, 5);
    onCommand(Button3, &QPushButton::clicked, this, &TForm1::Button1Click);

    auto* Button2 = new QPushButton(QStringLiteral("закрыть"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(728, 512, 91, 25);
    setHelpContext(Button2, 5);
    onCommand(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 537, 825, 19);
    StatusBar1->setSizeGripEnabled(false);
    setHelpContext(StatusBar1, 3);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2);
}

QCheckBox* TForm1::optionBox(const QString& name, QWidget* parent, const QString& caption,
                             bool CleaningOptions::*member) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    boxes_[box] = member;
    connect(box, &QCheckBox::clicked, this, [this, box, member](bool checked) {
        options_.*member = checked;
        if (box == CheckBox28) {
            CheckBox28Click();
        } else if (member == &CleaningOptions::removeStyleOverridesExceptTables) {
            CheckBox5Click();
        } else if (member == &CleaningOptions::removeStyleOverrides) {
            CheckBox17Click();
        }
        showOptions();
    });
    return box;
}

namespace {

// The font of the option boxes: small and, where the system has a narrow face, semi-condensed,
// so that the longest captions fit the two columns of the group.
QFont optionFont(const QFont& base, int pixelSize, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setStretch(QFont::SemiCondensed);
    font.setBold(bold);
    return font;
}

} // namespace

void TForm1::buildOptionBoxes() {
    auto* GroupBox1 = new QGroupBox(QStringLiteral("Существенные атрибуты:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(360, 32, 465, 473);
    setHelpContext(GroupBox1, 8);

    // Two columns: the font, colour, text and classification groups on the left, the box
    // properties (the longest group) and "все элементы" on the right. Each column is as wide as
    // its longest caption; the font shrinks until both fit the group.
    constexpr std::array<PropertyGroup, 4> leftGroups{
        PropertyGroup::font, PropertyGroup::colorAndBackground, PropertyGroup::text,
        PropertyGroup::classification};
    constexpr std::array<PropertyGroup, 1> rightGroups{PropertyGroup::box};
    constexpr int kMargin = 6;
    constexpr int kGap = 6;
    constexpr int kTop = 18;
    constexpr int kRow = 14;
    const int innerWidth = GroupBox1->width() - 2 * kMargin - kGap;

    int labelNumber = 2;
    std::vector<QWidget*> leftColumn;
    std::vector<QWidget*> rightColumn;
    const auto addGroup = [&](PropertyGroup group, std::vector<QWidget*>& column) {
        auto* label = new QLabel(fromUtf8(groupLabel(group)), GroupBox1);
        label->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
        column.push_back(label);
        for (const PropertySwitch& property : propertySwitches()) {
            if (property.group == group) {
                QCheckBox* box = optionBox(QStringLiteral("CheckBox%1").arg(property.box),
                                           GroupBox1, fromUtf8(property.caption), property.member);
                box->setToolTip(fromUtf8(property.hint));
                column.push_back(box);
            }
        }
    };
    for (PropertyGroup group : leftGroups) {
        addGroup(group, leftColumn);
    }
    for (PropertyGroup group : rightGroups) {
        addGroup(group, rightColumn);
    }
    CheckBox28 = optionBox(QStringLiteral("CheckBox28"), GroupBox1, QStringLiteral("все элементы"),
                           &CleaningOptions::keepAllProperties);
    CheckBox28->installEventFilter(this);

    const auto widest = [](const std::vector<QWidget*>& column) {
        int width = 0;
        for (QWidget* widget : column) {
            width = std::max(width, widget->sizeHint().width());
        }
        return width;
    };
    int leftWidth = 0;
    for (int pixelSize = 12; pixelSize >= 9; --pixelSize) {
        for (auto* column : {&leftColumn, &rightColumn}) {
            for (QWidget* widget : *column) {
                widget->setFont(optionFont(font(), pixelSize, qobject_cast<QLabel*>(widget)));
            }
        }
        CheckBox28->setFont(optionFont(font(), pixelSize, true));
        leftWidth = widest(leftColumn);
        if (leftWidth + widest(rightColumn) <= innerWidth) {
            break;
        }
    }
    leftWidth = std::max(leftWidth, innerWidth - widest(rightColumn));
    const auto place = [&](const std::vector<QWidget*>& column, int left, int width) {
        int top = kTop;
        for (QWidget* widget : column) {
            widget->setGeometry(left, top, width, kRow);
            top += kRow;
        }
        return top;
    };
    place(leftColumn, kMargin, leftWidth);
    const int rightLeft = kMargin + leftWidth + kGap;
    const int rightWidth = GroupBox1->width() - kMargin - rightLeft;
    const int rightBottom = place(rightColumn, rightLeft, rightWidth);
    CheckBox28->setGeometry(rightLeft, rightBottom + kRow, rightWidth, kRow + 4);

    auto* GroupBox2 = new QGroupBox(QStringLiteral("Устранить:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(0, 464, 345, 73);
    GroupBox2->setFont(optionFont(font(), 11));
    struct RemoveBox {
        const char* name;
        const char* caption;
        bool CleaningOptions::*member;
        const char* hint;
    };
    const std::array<RemoveBox, 4> removeBoxes{{
        {"CheckBox17", "переопределение стилей", &CleaningOptions::removeStyleOverrides, ""},
        {"CheckBox5", "переопределение стилей (кроме таблиц)",
         &CleaningOptions::removeStyleOverridesExceptTables, ""},
        {"CheckBox29", "импортирование стилей", &CleaningOptions::removeStyleImports, ""},
        {"CheckBox18", "использование дескрипторов <span> и <div>", &CleaningOptions::removeSpanDiv,
         "данные дескрипторы позволяют применять к конкретным элементам атрибуты "
         "форматирования текста"},
    }};
    // The group is only 73 pixels high: its title sits on the frame line, as the classic
    // group boxes draw it, so that four rows fit below it.
    GroupBox2->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
    constexpr int kRemoveRow = 14;
    int top = GroupBox2->height() - 4 * kRemoveRow - 3;
    for (const RemoveBox& entry : removeBoxes) {
        QCheckBox* box = optionBox(QString::fromLatin1(entry.name), GroupBox2,
                                   QString::fromUtf8(entry.caption), entry.member);
        box->setToolTip(QString::fromUtf8(entry.hint));
        box->setGeometry(kMargin, top, GroupBox2->width() - 2 * kMargin, kRemoveRow);
        top += kRemoveRow;
    }
}

void TForm1::setOptions(const qb::CleaningOptions& options) {
    options_ = options;
    showOptions();
}

void TForm1::showOptions() {
    for (const auto& [box, member] : boxes_) {
        const QSignalBlocker quiet(box);
        box->setChecked(options_.*member);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckBox28 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        CheckBox28Click();
        showOptions();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShow_) {
        // The lists read the process's current directory when the window first appears; the
        // file list's reading enables "применить" and "OK".
        firstShow_ = false;
        DirectoryListBox1->setDirectory(std::filesystem::current_path());
    }
}

void TForm1::CheckBox28Click() {
    selectAllProperties(options_);
}

void TForm1::CheckBox5Click() {
    exceptTablesClicked(options_);
}

void TForm1::CheckBox17Click() {
    overridesClicked(options_);
}

void TForm1::SpeedButton4Click() {
    useAllProperties(options_);
    showOptions();
}

void TForm1::SpeedButton5Click() {
    removeImportedStyles(options_);
    showOptions();
}

void TForm1::MyException(QObject* /*sender*/, const std::exception& error) {
    messageBox(isConversionError(error) ? MessageKind::Plain : MessageKind::Error,
               errorReportText(error));
}

void TForm1::showMessage(std::string_view text) {
    ShowMessage(text);
}

void TForm1::progressChanged(int position) {
    Gauge1->setProgress(position);
}

void TForm1::pageFinished(const qb::PageOutcome& outcome) {
    if (outcome.status != qb::PageStatus::cleaned) {
        return;
    }
    // The list is re-read after each page (the backup appears in it); the page just cleaned
    // stays selected and the list scrolls on.
    const QString name = toQString(outcome.page.filename());
    for (int i = 0; i < FileListBox1->count(); ++i) {
        if (!FileListBox1->isFolderEntry(i) && toQString(FileListBox1->entryName(i)) == name) {
            FileListBox1->setItemIndex(i);
            break;
        }
    }
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    reselect(noted);
}

void TForm1::reselect(int noted) {
    FileListBox1->setItemIndex(noted + 7);
    FileListBox1->selectEntry(noted);
}

void TForm1::Button1Click() {
    const std::vector<std::filesystem::path> pages = FileListBox1->selectedPages();
    qb::NetworkLinkProber prober;
    qb::CommandSetup setup;
    setup.reportPath = FileListBox1->directory() / "Ссылки.txt";
    setup.progress = this;
    setup.messages = this;
    setup.prober = &prober;
    setup.tables = &tables_;
    setup.batch.onFailure = FailurePolicy::stopAtFirstFailure;
    setup.batch.flushGroupSize = 1;
    qb::CleaningCommand command(options_, setup);
    const bool listHasEntries = FileListBox1->count() > 0;
    command.run(pages, listHasEntries);
    if (!listHasEntries) {
        return;
    }
    Gauge1->setProgress(0);
    Button1->setEnabled(false);
    Button3->setEnabled(false);
}

void TForm1::Button2Click() {
    QCoreApplication::exit(0);
}

void TForm1::BitBtn1Click() {
    if (form3_ != nullptr) {
        form3_->show();
        hide();
    }
}

void TForm1::SpeedButton1Click() {
    if (form2_ != nullptr) {
        form2_->show();
        hide();
    }
}

bool TForm1::forEachSelectedFile(
    const std::function<void(const std::filesystem::path& page)>& action) {
    if (FileListBox1->count() == 0) {
        ShowMessage(qb::kNoFileSelectedMessage);
        return false;
    }
    const int entries = FileListBox1->count();
    for (int i = 0; i < entries; ++i) {
        if (FileListBox1->isEntrySelected(i) && !FileListBox1->isFolderEntry(i)) {
            action(FileListBox1->entryPath(i));
        }
    }
    return true;
}

void TForm1::SpeedButton6Click() {
    if (!forEachSelectedFile(deleteFile)) {
        return;
    }
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    if (FileListBox1->count() > 9) {
        reselect(noted);
    }
}

void TForm1::SpeedButton7Click() {
    if (!forEachSelectedFile(removeTildes)) {
        return;
    }
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    reselect(noted);
}

void TForm1::SpeedButton9Click() {
    qb::ShellLaunch("notepad.exe", FileListBox1->fileName().string(), "c:\\windows", 1);
}

void TForm1::SpeedButton10Click() {
    FileListBox1->reRead();
}

void TForm1::N1Click() {
    qb::ShellOpen("open", FileListBox1->fileName());
}

void TForm1::FileListBox1DblClick() {
    qb::ShellOpen("open", FileListBox1->fileName());
}

void TForm1::nevidim() {
    Button1->setEnabled(true);
    Button3->setEnabled(true);
}

void TForm1::FileListBox1Click() {
    const std::filesystem::path file = FileListBox1->fileName();
    std::uintmax_t size = 0;
    if (!file.empty() && !FileListBox1->isFolderEntry(FileListBox1->itemIndex())) {
        std::error_code error;
        size = std::filesystem::file_size(file, error);
        if (error) {
            throw qb::FileError(file, "Не удалось открыть файл", error);
        }
    }
    StatusPanel1->setFixedWidth(frameGeometry().width() - 100);
    StatusPanel2->setFixedWidth(100);
    StatusPanel1->setText(file.empty() ? QString() : toQString(file));
    StatusPanel2->setText(QStringLiteral("  %1   байт").arg(size));
    Button1->setEnabled(true);
    Button3->setEnabled(true);
}

} // namespace qb::app
