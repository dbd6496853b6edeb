/*
 * Builds the main window from a table of controls and connects them to handlers that pass most of
 * the work on: cleaning to PageCommands, the option boxes to OptionPanel, the status texts to
 * StatusPanels, deleting and renaming to runOnSelectedFiles. A choice travels from the drive list
 * to the folder list and then to the file list, whose events enable the apply buttons. After files
 * have changed, the file list is read again, its current entry is set anew, and only then is the
 * status bar filled from it.
 */
#include "app/main_window.h"

#include "app/command_thread.h"
#include "app/control_table.h"
#include "app/error_handler.h"
#include "app/file_commands.h"
#include "app/file_list.h"
#include "app/folder_lists.h"
#include "app/list_commands.h"
#include "app/message_box.h"
#include "app/option_panel.h"
#include "app/page_commands.h"
#include "app/pie_gauge.h"
#include "app/program_failure.h"
#include "app/status_panels.h"
#include "app/window_turns.h"
#include "cleaning/messages.h"
#include "launch/uc_shell.h"
#include "toolkit/language.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <cerrno>
#include <string_view>

namespace qb::app {

namespace {

using enum ControlKind;

// The window's controls in the order they are made, which is also their Tab order. The option
// boxes inside the two groups are OptionPanel's.
// clang-format off
constexpr ControlRow<TForm1> kControls[] = {
    // name               kind               place                caption                   hint                                  help picture                 font handler
    {"SpeedButton1",      flatPictureButton, {0, 0, 33, 33},      "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "удалить рекламу"),                    9,   {"✂", Qt::darkRed},     0,   &TForm1::SpeedButton1Click},
    {"SpeedButton4",      flatPictureButton, {40, 0, 33, 33},     "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "использовать все атрибуты"),          6,   {"∀", Qt::darkBlue},    0,   &TForm1::SpeedButton4Click},
    {"SpeedButton5",      flatPictureButton, {80, 0, 33, 33},     "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "удалить импортируемые стили"),        6,   {"@", Qt::darkMagenta}, 0,   &TForm1::SpeedButton5Click},
    {"SpeedButton9",      flatPictureButton, {120, 0, 33, 33},    "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "открыть файл с помощью notepad.exe"), 6,   {"✎", Qt::darkGreen},   0,   &TForm1::SpeedButton9Click},
    {"SpeedButton10",     flatPictureButton, {160, 0, 33, 33},    "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "обновить список файлов"),             0,   {"⟳", Qt::darkCyan},    0,   &TForm1::SpeedButton10Click},
    {"Label1",            label,             {304, 8, 159, 16},   QT_TRANSLATE_NOOP("qb::app::TForm1", "Для справки нажмите F1"), "",                                   6,   {},                     0,   nullptr},
    {"Gauge1",            gauge,             {712, 0, 33, 33},    "",                       "",                                   80,  {},                     0,   nullptr},
    {"SpeedButton2",      flatPictureButton, {752, 0, 33, 33},    "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "применить"),                          6,   {"✔", Qt::darkGreen},   0,   &TForm1::Button1Click},
    {"SpeedButton3",      flatPictureButton, {792, 0, 33, 33},    "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "закрыть"),                            6,   {"✖", Qt::red},         0,   &TForm1::Button2Click},
    {"DriveComboBox1",    driveList,         {0, 32, 345, 22},    "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "Выбеоите текущий диск"),              0,   {},                     0,   nullptr},
    {"DirectoryListBox1", folderList,        {0, 56, 345, 177},   "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "Выберите текущий каталог"),           2,   {},                     0,   nullptr},
    {"FileListBox1",      fileList,          {0, 232, 313, 228},  "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "Выберите файл"),                      7,   {},                     0,   nullptr},
    {"SpeedButton6",      pictureButton,     {312, 233, 33, 103}, "",                       QT_TRANSLATE_NOOP("qb::app::TForm1", "Удалить выделенные файлы"),           0,   {"✗", Qt::red},         0,   &TForm1::SpeedButton6Click},
    {"SpeedButton7",      textButton,        {312, 336, 33, 125}, "~",                      QT_TRANSLATE_NOOP("qb::app::TForm1", "Удалить символ~из расширения"),       0,   {},                     27,  &TForm1::SpeedButton7Click},
    {"Splitter1",         bar,               {346, 32, 12, 502},  "",                       "",                                   0,   {},                     0,   nullptr},
    {"BitBtn1",           button,            {368, 512, 113, 25}, QT_TRANSLATE_NOOP("qb::app::TForm1", "настройки"),              "",                                   5,   {},                     0,   &TForm1::BitBtn1Click},
    {"Button1",           button,            {584, 512, 89, 25},  QT_TRANSLATE_NOOP("qb::app::TForm1", "применить"),              "",                                   5,   {},                     0,   &TForm1::Button1Click},
    {"Button3",           button,            {680, 512, 41, 25},  QT_TRANSLATE_NOOP("qb::app::TForm1", "OK"),                     "",                                   5,   {},                     0,   &TForm1::Button1Click},
    {"Button2",           button,            {728, 512, 91, 25},  QT_TRANSLATE_NOOP("qb::app::TForm1", "закрыть"),                "",                                   5,   {},                     0,   &TForm1::Button2Click},
    {"StatusBar1",        statusBar,         {0, 537, 825, 19},   "",                       "",                                   3,   {},                     0,   nullptr},
    {"GroupBox1",         group,             {360, 32, 465, 473}, QT_TRANSLATE_NOOP("qb::app::TForm1", "Существенные атрибуты:"), "",                                   8,   {},                     0,   nullptr},
    {"GroupBox2",         group,             {0, 464, 345, 73},   QT_TRANSLATE_NOOP("qb::app::TForm1", "Устранить:"),             "",                                   0,   {},                     0,   nullptr},
};
// clang-format on

// The pop-up menu of the file list.
struct MenuRow {
    const char* name;
    // Holds the source text: QT_TRANSLATE_NOOP only marks it for translation, and uiText is given
    // it when the menu is built.
    std::string_view caption;
    void (TForm1::*handler)();
};
// The entries appear in this order. All but the first share their handler with a button of the
// window, so a change to such a handler affects both.
constexpr MenuRow kPopupMenu[] = {
    {"N1", QT_TRANSLATE_NOOP("qb::app::TForm1", "открыть"), &TForm1::N1Click},
    {"N2", QT_TRANSLATE_NOOP("qb::app::TForm1", "удалить файл"), &TForm1::SpeedButton6Click},
    {"N3", QT_TRANSLATE_NOOP("qb::app::TForm1", "удалить символ ~"), &TForm1::SpeedButton7Click},
    {"notepadexe1", QT_TRANSLATE_NOOP("qb::app::TForm1", "открыть с помощью notepad.exe"),
     &TForm1::SpeedButton9Click},
};

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The window whose MyException the application calls, so that only it takes the handler away.
TForm1* errorReporter = nullptr;

} // namespace

// The controls must exist before FormCreate runs, because it disables Button1 and Button3 through
// pointers that buildControls fills in.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillbrook"));
    // CustomizeWindowHint turns off the default title bar set, so just the parts named here are
    // asked for; there is no maximize button, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The places in kControls are fixed coordinates for this size: the status bar starts at 537
    // and is 19 high, which ends at 556, and its width is the full 825. A new size means new
    // places in the table.
    setFixedSize(825, 556);
    buildControls();
    FormCreate();
}

// The application's handler holds a pointer to this window, so it has to go before the window
// does. If another TForm1 has registered since, errorReporter points to that one and its handler
// is left in place.
TForm1::~TForm1() {
    auto* app = qobject_cast<QuillbrookApplication*>(QCoreApplication::instance());
    if (app != nullptr && errorReporter == this) {
        app->errorHandler = nullptr;
        errorReporter = nullptr;
    }
}

// The apply buttons start disabled and wait for the first event of the file list. The cast gives
// null under an application object of another class; the window then works without registering an
// error handler.
void TForm1::FormCreate() {
    enableApply(false);
    if (auto* app = qobject_cast<QuillbrookApplication*>(QCoreApplication::instance())) {
        app->errorHandler = [this](QObject* sender, const std::exception& error) {
            MyException(sender, error);
        };
        errorReporter = this;
    }
}

// Either window may be null; the button that would open it then does nothing.
void TForm1::setOtherWindows(QWidget* form2, QWidget* form3) {
    form2_ = form2;
    form3_ = form3;
}

// The order matters: the table makes the controls, the lookups fill the pointers, and the
// connections, the menu and the helper objects then use those pointers. PageCommands comes last
// because it takes both the file list and the finished display.
void TForm1::buildControls() {
    createControls<TForm1>(this, this, kControls, staticMetaObject.className());
    DriveComboBox1 = controlNamed<DriveComboBox>(this, "DriveComboBox1");
    DirectoryListBox1 = controlNamed<DirectoryListBox>(this, "DirectoryListBox1");
    FileListBox1 = controlNamed<FileListBox>(this, "FileListBox1");
    Gauge1 = controlNamed<PieGauge>(this, "Gauge1");
    Button1 = controlNamed<QPushButton>(this, "Button1");
    Button3 = controlNamed<QPushButton>(this, "Button3");
    StatusBar1 = controlNamed<QStatusBar>(this, "StatusBar1");
    connectFileLists();
    buildPopupMenu();
    statusPanels_ = std::make_unique<StatusPanels>(StatusBar1);
    // The two groups come empty from the table; the panel is handed both.
    options_ = std::make_unique<OptionPanel>(controlNamed<QGroupBox>(this, "GroupBox1"),
                                             controlNamed<QGroupBox>(this, "GroupBox2"));
    CommandDisplay display;
    display.gauge = Gauge1;
    display.pageCleaned = [this](const std::filesystem::path& page) { showPageCleaned(page); };
    // During a command enableApply only stores what is wanted. Calling it again with the stored
    // value once the command has let go applies that to the buttons.
    display.unlocked = [this] { enableApply(applyEnabled_); };
    commands_ = std::make_unique<PageCommands>(this, FileListBox1, std::move(display));
}

void TForm1::connectFileLists() {
    // Change also comes when a command moves the current entry or reads the folder again, not just
    // from the user, so its handler must be fit to run in the middle of other work.
    onCommand(FileListBox1, &FileListBox::Change, this, &TForm1::nevidim);
    onCommand(FileListBox1, &FileListBox::Click, this, &TForm1::FileListBox1Click);
    onCommand(FileListBox1, &FileListBox::DblClick, this, &TForm1::FileListBox1DblClick);
    // The three lists are chained: drive -> folder -> files.
    connect(DriveComboBox1, &DriveComboBox::driveChosen, DirectoryListBox1,
            &DirectoryListBox::setDirectory);
    connect(DirectoryListBox1, &DirectoryListBox::Change, this,
            [this](const std::filesystem::path& folder) {
                // The drive list follows each folder change, also one that did not start from it.
                // The file list is read only once the window has been shown.
                DriveComboBox1->showDriveOf(folder);
                if (!firstShow_) {
                    // Nothing is selected in the new folder: the status bar is empty.
                    runCommand(DirectoryListBox1, [this, folder] {
                        FileListBox1->setDirectory(folder);
                        statusPanels_->describe(*FileListBox1);
                    });
                }
            });
}

// The menu is a child of the window and is built once, then reused for each request. It needs
// FileListBox1, so the control pointers must be filled in before.
void TForm1::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuRow& row : kPopupMenu) {
        QAction* action = PopupMenu1->addAction(uiText(staticMetaObject.className(), row.caption));
        action->setObjectName(QString::fromLatin1(row.name));
        onCommand(action, &QAction::triggered, this, row.handler);
    }
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling list Qt gives this point in the coordinates of the viewport, not of the list
    // widget, so the viewport has to do the mapping; otherwise the menu would be off by the list's
    // frame.
    connect(FileListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(FileListBox1->viewport()->mapToGlobal(at));
    });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again, for example after the window was hidden; only the first may set the
    // folder, or the user's choice would be replaced by the process's current directory.
    if (firstShow_) {
        // The lists read the process's current directory when the window first appears; the
        // file list's reading enables "применить" and "OK".
        firstShow_ = false;
        // firstShow_ must be false by now: the folder list's Change handler skips the file list
        // while it is true, and the window would appear without files.
        DirectoryListBox1->setDirectory(std::filesystem::current_path());
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (commandRunning()) {
        // A page may be half written: the program ends once the command is over, by a close
        // command given then.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Ends the program together with this window instead of waiting for the user to close the
    // other ones too.
    QCoreApplication::quit();
}

// Returns a reference, not a copy: what a caller writes through it changes the options that
// Button1Click hands to the next cleaning.
qb::CleaningOptions& TForm1::options() noexcept {
    return options_->options();
}

void TForm1::setOptions(const qb::CleaningOptions& options) {
    options_->setOptions(options);
}

// This and the next four handlers only pass the click on; what an option does, and how the boxes
// affect each other, is to be changed in the panel.
void TForm1::CheckBox28Click() {
    options_->CheckBox28Click();
}

void TForm1::CheckBox5Click() {
    options_->CheckBox5Click();
}

void TForm1::CheckBox17Click() {
    options_->CheckBox17Click();
}

void TForm1::SpeedButton4Click() {
    options_->useAllProperties();
}

void TForm1::SpeedButton5Click() {
    options_->removeImportedStyles();
}

// Called through the application's errorHandler, set in FormCreate. The sender is not used, so the
// report rests on the exception alone.
void TForm1::MyException(QObject* /*sender*/, const std::exception& error) {
    reportError(error);
}

void TForm1::showPageCleaned(const std::filesystem::path& page) {
    // The list is re-read after each page (the backup appears in it); the page just cleaned
    // stays selected and the list scrolls on.
    const QString name = toQString(page.filename());
    // Looks the page up by name, since the current entry need not be the page just cleaned. When
    // no file has that name, the current entry stays as it is and is the one noted below.
    for (int i = 0; i < FileListBox1->count(); ++i) {
        if (!FileListBox1->isFolderEntry(i) && toQString(FileListBox1->entryName(i)) == name) {
            FileListBox1->setItemIndex(i);
            break;
        }
    }
    // The row is noted before the reading, which drops the selection. It still fits afterwards: a
    // new backup "a.htm~" sorts behind its page "a.htm", so it moves later rows down but not the
    // page itself.
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    reselect(noted);
    statusPanels_->describe(*FileListBox1);
}

// Selects row `noted` and makes the row 7 below it current. With noted 3 in a list of 20, entry 3
// is selected and entry 10 has the focus frame. In a list of 8, index 10 is outside, so the
// current entry stays where the reading left it, while entry 3 is still selected. An empty list
// gives -1, for which nothing is selected and item() returns null. The frame is set first because
// setItemIndex scrolls too, and the selected entry should have the last word.
void TForm1::reselect(int noted) {
    FileListBox1->setItemIndex(noted + 7);
    FileListBox1->selectEntry(noted);
    // The entry selected again is brought into sight as well; the focus frame 7 entries below it
    // shows where the list goes on.
    if (QListWidgetItem* entry = FileListBox1->item(noted)) {
        FileListBox1->scrollToItem(entry);
    }
}

// Three buttons of the table run this: SpeedButton2, Button1 and Button3.
void TForm1::Button1Click() {
    if (commands_->apply(options())) {
        // Readings of the list raise Change, whose handler asks for enabled buttons; this takes
        // back such a wish made before apply returned. When apply returns false, the buttons are
        // left as they are.
        enableApply(false);
    }
}

// Keeps the wish apart from the buttons. If the list is re-read while a command runs, nevidim asks
// for true: applyEnabled_ becomes true, the buttons stay untouched, and the display's unlocked
// callback enables them later.
void TForm1::enableApply(bool enabled) {
    applyEnabled_ = enabled;
    if (!commandRunning()) {
        Button1->setEnabled(enabled);
        Button3->setEnabled(enabled);
    }
}

void TForm1::Button2Click() {
    QCoreApplication::exit(0);
}

void TForm1::BitBtn1Click() {
    if (form3_ != nullptr) {
        openOver(this, form3_);
    }
}

void TForm1::SpeedButton1Click() {
    if (form2_ != nullptr) {
        openOver(this, form2_);
    }
}

void TForm1::SpeedButton6Click() {
    // True is returned also when a file failed, and the files before it are already gone by then,
    // so the list has to be read again in that case too.
    if (!runOnSelectedFiles(*FileListBox1, deleteFile)) {
        return;
    }
    // Nothing is selected afterwards, so that a second click (a double click on the button)
    // deletes nothing the user did not pick; the focus frame stays where the last file was.
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    // Deleting may leave fewer rows than the noted index: with rows 3 and 4 of five deleted, noted
    // is 4 but the new list ends at row 2. setItemIndex then changes nothing, and the current
    // entry is the one the reading left.
    FileListBox1->setItemIndex(noted);
    // The status bar no longer names a deleted file: it is empty, as the selection is.
    statusPanels_->describe(*FileListBox1);
}

void TForm1::SpeedButton7Click() {
    if (!runOnSelectedFiles(*FileListBox1, removeTildes)) {
        return;
    }
    // The command makes each file current before acting on it, so this is the row of the last file
    // it reached, the failed one included. It must be taken before the list is read again.
    const int noted = FileListBox1->itemIndex();
    FileListBox1->reRead();
    // Unlike after a delete, an entry is selected again, and by its row number, not by its name.
    // Of several renamed files only the last one reached gets its row selected.
    reselect(noted);
    statusPanels_->describe(*FileListBox1); // the new name, not the old one
}

void TForm1::SpeedButton9Click() {
    const std::filesystem::path file = FileListBox1->fileName();
    const int failure = qb::ShellLaunch("notepad.exe", file.string(), "c:\\windows", 1,
                                        quickFailureReport(QFile::decodeName(file.c_str())));
    // ENOENT has its own message because here it stands for a program that was not found; the
    // system's general wording would not say which programs were looked for.
    if (failure == ENOENT) {
        messageBox(MessageKind::Error,
                   tr("Не удалось открыть файл в текстовом редакторе: не найден ни "
                      "редактор (переменные VISUAL и EDITOR), ни программа xdg-open."));
    } else if (failure != 0) {
        messageBox(MessageKind::Error, tr("Не удалось запустить текстовый редактор: %1.")
                                           .arg(qb::toolkit::systemErrorText(failure)));
    }
}

void TForm1::SpeedButton10Click() {
    // The listed folder is read again, its sub-folders as well as its files; the folder list's
    // reading re-reads the file list and empties the status bar.
    DirectoryListBox1->setDirectory(FileListBox1->directory());
}

void TForm1::N1Click() {
    openCurrentFile();
}

void TForm1::FileListBox1DblClick() {
    openCurrentFile();
}

// Serves both the menu's first entry and the double click. The path is empty when the list is
// empty or its current entry is not selected, and then nothing is opened and no message is shown.
void TForm1::openCurrentFile() {
    const std::filesystem::path file = FileListBox1->fileName();
    if (file.empty()) {
        return;
    }
    // The file is handed to the desktop's opener, which finds the program for it.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        // The opener is looked for beforehand, so that its absence gets a message naming the
        // program the user needs.
        messageBox(MessageKind::Error,
                   tr("Не удалось открыть файл: не найдена программа xdg-open, "
                      "которая открывает файлы в связанных с ними программах."));
        return;
    }
    qb::ShellOpen("open", file, quickFailureReport(QFile::decodeName(file.c_str())));
}

// Runs on each Change of the file list, so a reading of the folder is enough to enable the apply
// buttons, with nothing selected yet. This is how they first become enabled after the window
// appears.
void TForm1::nevidim() {
    enableApply(true);
}

// A click can alter the selection without moving the current entry, and then no Change follows;
// hence the buttons are enabled here as well. When both events come, the second call just repeats
// the first.
void TForm1::FileListBox1Click() {
    statusPanels_->describe(*FileListBox1);
    enableApply(true);
}

} // namespace qb::app
