/*
 * Drives the installer window with clicks and key presses, then checks its controls, the files on
 * disk and what it asked of the outside world. For each test row init() builds a home, a
 * distribution folder filled from kDistribution, a SeamRecorder and a visible TForm1 that installs
 * from that folder. The recorder answers message boxes and the folder picker at once and turns the
 * end of the program into a noted exit code, so the window is still there to be examined or
 * clicked again.
 */
#include "file_tree.h"
#include "seam_recorder.h"
#include "setup/application_title.h"
#include "setup/installer_window.h"
#include "support/caption_room.h"
#include "test_home.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using qb::setup::TForm1;

namespace {

// Keys are paths relative to the distribution folder, values are file contents, and kFolder marks
// a folder. It holds no icon file; closingMessage() adds one for itself.
const FileTree kDistribution = {
    {"quillbrook", "program"}, {"quillbrook-cli", "command line"}, {"setup", "installer"},
    {"help", kFolder},         {"help/HELP1.html", "<p>help</p>"},
};

} // namespace

// The controls are reached by object name, so renaming one in the window breaks these tests even
// if nothing visible changes.
class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void applicationTitle_data();
    void applicationTitle();
    void window();
    void controls_data();
    void controls();
    void captionsFit();
    void tabOrder();
    void enterAndEscapeDoNothing();
    void browse_data();
    void browse();
    void continueCopiesAndEnds_data();
    void continueCopiesAndEnds();
    void aFolderThatCannotBeMadeIsOneErrorBox();
    void continueTwiceKeepsTheFirstInstallation();
    void closingMessage_data();
    void closingMessage();
    void cancelAndCloseEndWithoutCopying_data();
    void cancelAndCloseEndWithoutCopying();

  private:
    // Finds a control by type and name together. qFatal() ends the test program when there is
    // none, so callers can use the result without a null check.
    template <typename Control> Control* find(const char* name) const {
        auto* control = form_->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    void setInstallFolder(const QString& folder) const {
        find<QLineEdit>("Edit1")->setText(folder);
    }

    // Declared in the order in which init() fills them. Members are destroyed in reverse, so the
    // window goes first even when cleanup() has not run.
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<QTemporaryDir> source_;
    std::unique_ptr<SeamRecorder> seams_;
    std::unique_ptr<TForm1> form_;
};

void WindowTest::init() {
    home_ = std::make_unique<TestHome>();
    source_ = std::make_unique<QTemporaryDir>();
    writeTree(source_->path(), kDistribution);
    // Must exist before the window, so that whatever the window asks for reaches the recorder and
    // no real dialog blocks the test.
    seams_ = std::make_unique<SeamRecorder>();
    form_ = std::make_unique<TForm1>(source_->path());
    form_->show();
    // Showing a window is asynchronous. The tests of position, focus and clicks need it to be on
    // the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The reverse of init(). The window goes while the recorder and both folders still exist;
// destroying the recorder puts the real dialogs and the real program end back.
void WindowTest::cleanup() {
    form_.reset();
    seams_.reset();
    source_.reset();
    home_.reset();
}

// The title is the file name without its last extension, with the first letter in upper case and
// the rest in lower case, so SETUP.exe gives "Setup".
void WindowTest::applicationTitle_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");

    QTest::newRow("setup") << "/opt/dist/setup"
                           << "Setup";
    QTest::newRow("mixed case, extension") << "/opt/dist/SETUP.exe"
                                           << "Setup";
    // Only ".bin" is cut off, and the dot in the folder name plays no part.
    QTest::newRow("dotted folder") << "/opt/v1.2/my.setup.bin"
                                   << "My.setup";
}

void WindowTest::applicationTitle() {
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(qb::setup::applicationTitle(executable), title);
}

void WindowTest::window() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Программа установки Quillbrook"));
    QCOMPARE(form_->size(), QSize(349, 162));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form_->minimumSize(), QSize(349, 162));
    QCOMPARE(form_->maximumSize(), QSize(349, 162));
    QCOMPARE(form_->pos(), QPoint(305, 204));
    QCOMPARE(form_->windowOpacity(), 1.0);
}

// `kind` is compared with the exact class name, so a subclass with its own meta-object would not
// pass. "<home>" stands for the home folder of the row.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(0, 24, 128, 13) << "Укажите путь установки:";
    QTest::newRow("Edit1") << "Edit1"
                           << "QLineEdit" << QRect(0, 40, 273, 21) << "<home>/Quillbrook/";
    QTest::newRow("Button1") << "Button1"
                             << "QPushButton" << QRect(192, 136, 75, 25) << "Продолжить";
    QTest::newRow("Button2") << "Button2"
                             << "QPushButton" << QRect(272, 136, 75, 25) << "Отмена";
    QTest::newRow("Button3") << "Button3"
                             << "QPushButton" << QRect(272, 40, 75, 25) << "Просмотр";
    QTest::newRow("CheckBox3") << "CheckBox3"
                               << "QCheckBox" << QRect(0, 70, 153, 17) << "Shortcut on the Desktop";
    QTest::newRow("CheckBox2") << "CheckBox2"
                               << "QCheckBox" << QRect(0, 118, 161, 17)
                               << "Shortcut in the Startmenu";
    QTest::newRow("CheckBox1") << "CheckBox1"
                               << "QCheckBox" << QRect(0, 94, 209, 17)
                               << "Shortcut in the Quick launch toolbar";
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // Looked up as a plain QWidget and not through find(), because the class is itself one of the
    // things checked.
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->geometry(), geometry);
    text.replace(QStringLiteral("<home>"), home_->path());
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QCOMPARE(edit->text(), text);
    // Covers push buttons and check boxes alike. For the check boxes, isChecked() shows that no
    // shortcut is chosen at the start.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isChecked());
    }
    // A default or auto-default button can be pressed by Enter in a dialog. With both off, Enter
    // in the text field starts nothing, which enterAndEscapeDoNothing() tries out.
    if (auto* pushButton = qobject_cast<QPushButton*>(control)) {
        QVERIFY(!pushButton->isDefault());
        QVERIFY(!pushButton->autoDefault());
    }
}

// Every caption is readable at the window's own size, in the fonts this machine has.
void WindowTest::captionsFit() {
    const QStringList cut = qb::test::cutCaptions(form_.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void WindowTest::tabOrder() {
    QStringList order;
    QWidget* widget = find<QLineEdit>("Edit1");
    // The focus chain is a ring through the widgets of the window, including those that Tab passes
    // over, so these are filtered out by their policy. The test comes at the end of the loop
    // because the walk starts at the very widget that stops it.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != find<QLineEdit>("Edit1"));
    // The order is not simply from top to bottom: CheckBox2 comes before CheckBox1 although it
    // stands lower, at 118 against 94. The extra parentheses keep the macro from splitting the
    // list at its commas.
    QCOMPARE(order, (QStringList{"Edit1", "Button1", "Button2", "Button3", "CheckBox3", "CheckBox2",
                                 "CheckBox1"}));
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("Edit1"));
}

void WindowTest::enterAndEscapeDoNothing() {
    // This folder does not exist yet, so a copy started by one of the keys would show as a new
    // folder.
    const QString destination = home_->path(QStringLiteral("Installed"));
    setInstallFolder(destination);
    QTest::keyClick(find<QLineEdit>("Edit1"), Qt::Key_Return);
    QTest::keyClick(find<QLineEdit>("Edit1"), Qt::Key_Enter);
    QTest::keyClick(find<QLineEdit>("Edit1"), Qt::Key_Escape);
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(seams_->exitCodes, QList<int>());
    QVERIFY(form_->isVisible());
}

// An empty `picked` is what the picker gives when the user cancels, and the text must then stay as
// typed.
void WindowTest::browse_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("expected");

    QTest::newRow("cancel keeps a typed text") << "/srv/by hand"
                                               << ""
                                               << "/srv/by hand";
    QTest::newRow("folder replaces the text") << "/srv/by hand"
                                              << "/srv/apps"
                                              << "/srv/apps";
    QTest::newRow("root") << "/srv/by hand"
                          << "/"
                          << "/";
}

void WindowTest::browse() {
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    auto* edit = find<QLineEdit>("Edit1");
    // keyClicks() adds to the text already there, so the default folder has to go first.
    edit->clear();
    QTest::keyClicks(edit, typed);
    // Set before the click, because the recorder returns its answer while the click is being
    // handled.
    seams_->pickerAnswer = picked;

    QTest::mouseClick(find<QPushButton>("Button3"), Qt::LeftButton);

    // Lists of one element: the picker was opened exactly once, with the window as its parent.
    QCOMPARE(seams_->pickerTitles, QStringList{QStringLiteral("Выберите директорию")});
    QCOMPARE(seams_->pickerParents, QList<QWidget*>{form_.get()});
    QCOMPARE(edit->text(), expected);
}

void WindowTest::continueCopiesAndEnds_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("exists");

    // The home has no "Programs" folder prepared by this test, so the parents have to be made as
    // well.
    QTest::newRow("new folder with missing parents") << "Programs/Quillbrook/" << false;
    QTest::newRow("existing folder") << "Quillbrook" << true;
}

void WindowTest::continueCopiesAndEnds() {
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    const QString destination = home_->path(folder);
    if (exists)
        QVERIFY(QDir().mkpath(destination));
    setInstallFolder(destination);

    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);

    // The whole trees are compared, so an extra file fails the test just as a missing one does.
    QCOMPARE(readTree(destination), kDistribution);
    // cleanPath() drops the trailing slash: "Programs/Quillbrook/" is reported as
    // "Programs/Quillbrook".
    QCOMPARE(seams_->texts(), QStringList{QStringLiteral("Quillbrook was installed in %1.\n"
                                                         "No shortcuts were asked for.")
                                              .arg(QDir::cleanPath(destination))});
    QCOMPARE(seams_->exitCodes, QList<int>{0});
    QCOMPARE(readTree(home_->desktop()), FileTree());
    QCOMPARE(readTree(home_->quickLaunch()), FileTree());
    QVERIFY(!QFileInfo::exists(home_->applications() + "/Quillbrook.desktop"));
}

// A folder that cannot be made is one error box, and the window stays for another folder.
void WindowTest::aFolderThatCannotBeMadeIsOneErrorBox() {
    // A regular file where a parent folder would be needed makes the destination impossible to
    // create.
    writeTree(home_->path(), {{"file", "a regular file"}});
    const QString destination = home_->path(QStringLiteral("file/Quillbrook"));
    setInstallFolder(destination);

    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);

    QCOMPARE(seams_->texts(),
             QStringList{QStringLiteral("Не удалось создать папку %1.").arg(destination)});
    QCOMPARE(seams_->exitCodes, QList<int>());
    QVERIFY(form_->isVisible());
}

// The recorder notes the end of the program without ending it, so the same window can install a
// second time into the same folder.
void WindowTest::continueTwiceKeepsTheFirstInstallation() {
    const QString destination = home_->path(QStringLiteral("Quillbrook"));
    setInstallFolder(destination);
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    // Changes an installed file between the two runs, so that overwriting it would show.
    writeTree(destination, {{"help/HELP1.html", "edited by the user"}});

    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);

    // A name that is taken gets " (2)", and this is decided at the top level. The folder "help" is
    // copied as a whole to "help (2)", where HELP1.html keeps its name and original content; the
    // two folders are not merged.
    const FileTree expected = {
        {"quillbrook", "program"},
        {"quillbrook (2)", "program"},
        {"quillbrook-cli", "command line"},
        {"quillbrook-cli (2)", "command line"},
        {"setup", "installer"},
        {"setup (2)", "installer"},
        {"help", kFolder},
        {"help/HELP1.html", "edited by the user"},
        {"help (2)", kFolder},
        {"help (2)/HELP1.html", "<p>help</p>"},
    };
    QCOMPARE(readTree(destination), expected);
    QCOMPARE(seams_->exitCodes, (QList<int>{0, 0}));
}

// The order of the ticks does not matter: the report goes by desktop, Quick Launch bar and
// applications menu.
void WindowTest::closingMessage_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("quickLaunchListed");
    QTest::addColumn<QStringList>("written"); // the folders that hold an entry afterwards
    QTest::addColumn<QString>("report");      // the closing message after its first line

    const QStringList all = {"CheckBox1", "CheckBox2", "CheckBox3"};
    QTest::newRow("none ticked") << QStringList() << true << QStringList()
                                 << "No shortcuts were asked for.";
    QTest::newRow("menu only") << QStringList{"CheckBox2"} << true
                               << QStringList{"data/applications"}
                               << "Shortcuts made: the applications menu.";
    // The row rewrites user-dirs.dirs with the desktop alone. The missing Quick Launch folder is
    // reported, and the other two entries are still written.
    QTest::newRow("all three, no quick launch folder")
        << all << false << QStringList{"Desktop", "data/applications"}
        << "Shortcuts made: the desktop, the applications menu.\n"
           "Not made: the Quick Launch bar (no Quick Launch folder is set).";
    QTest::newRow("all three") << all << true
                               << QStringList{"Desktop", "Quick Launch", "data/applications"}
                               << "Shortcuts made: the desktop, the Quick Launch bar, the "
                                  "applications menu.";
}

// Continue writes the ticked shortcuts, each starting the installed copy with its icon, and ends
// with one message that says which were made and which not.
void WindowTest::closingMessage() {
    QFETCH(QStringList, ticked);
    QFETCH(bool, quickLaunchListed);
    QFETCH(QStringList, written);
    QFETCH(QString, report);
    if (!quickLaunchListed)
        home_->writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    // Added after the window was built, so the files must be listed when the button is clicked.
    // Once the icon has been copied, the entries name its full path and not the theme icon.
    writeTree(source_->path(), {{"quillbrook.svg", "<svg/>"}});
    const QString destination = home_->path(QStringLiteral("Apps/Quillbrook"));
    setInstallFolder(destination + QLatin1Char('/'));
    // A check box reacts to clicks on its mark and caption, not on the empty space after them. The
    // point (4, 8) lies at the left edge and about halfway down the 17 pixels of height, so it
    // hits the mark whatever the font.
    for (const QString& box : ticked)
        QTest::mouseClick(find<QCheckBox>(qPrintable(box)), Qt::LeftButton, {}, QPoint(4, 8));

    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);

    QCOMPARE(
        seams_->texts(),
        QStringList{QStringLiteral("Quillbrook was installed in %1.\n").arg(destination) + report});
    QCOMPARE(seams_->messages.first().parent, form_.get());
    QCOMPARE(seams_->exitCodes, QList<int>{0});
    // Each entry starts the installed copy, never the one in the distribution folder.
    const QByteArray fields = "Icon=" + QFile::encodeName(destination) + "/quillbrook.svg\n" +
                              "Exec=\"" + QFile::encodeName(destination) + "/quillbrook\"\n" +
                              "Path=" + QFile::encodeName(destination) + "/\n";
    // All three folders are looked at in each row, so an entry in a place that was not ticked
    // fails the test.
    for (const QString& folder : QStringList{"Desktop", "Quick Launch", "data/applications"}) {
        const FileTree entries = readTree(home_->path(folder));
        if (!written.contains(folder)) {
            QVERIFY2(!entries.contains(QStringLiteral("Quillbrook.desktop")), qPrintable(folder));
            continue;
        }
        // The entry must be the only thing in the folder. That also makes first() below its
        // content.
        QCOMPARE(entries.keys(), QStringList{QStringLiteral("Quillbrook.desktop")});
        QVERIFY2(entries.first().contains(fields), entries.first().constData());
    }
}

void WindowTest::cancelAndCloseEndWithoutCopying_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

// Both ways out must note exactly one exit code, 0, and show no message.
void WindowTest::cancelAndCloseEndWithoutCopying() {
    QFETCH(bool, closeBox);
    const QString destination = home_->path(QStringLiteral("Quillbrook"));
    setInstallFolder(destination);
    // With a shortcut ticked, the empty desktop checked at the end shows that leaving ignores the
    // choices made.
    QTest::mouseClick(find<QCheckBox>("CheckBox3"), Qt::LeftButton, {}, QPoint(4, 8));

    if (closeBox)
        QVERIFY(form_->close());
    else
        QTest::mouseClick(find<QPushButton>("Button2"), Qt::LeftButton);

    QCOMPARE(seams_->exitCodes, QList<int>{0});
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(seams_->texts(), QStringList());
    QCOMPARE(readTree(home_->desktop()), FileTree());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
