#pragma once

#include "batch/progress_gauge.h"
#include "cleaning/cleaning_command.h"
#include "cleaning/selector_tables.h"
#include "options/cleaning_options.h"

#include <QWidget>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;

namespace qb::app {

class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class PieGauge;

// The main window: the drive, folder and file lists, the cleaning options, the gauge and every
// command of the program.
class TForm1 : public QWidget, public qb::MessageSink, public qb::ProgressSink {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The two other windows, which the main window opens by showing them and hiding itself.
    void setOtherWindows(QWidget* form2, QWidget* form3);

    qb::CleaningOptions& options() noexcept { return options_; }
    // Puts a whole record in place and shows it in the boxes.
    void setOptions(const qb::CleaningOptions& options);
    FileListBox* fileList() const noexcept { return FileListBox1; }

    // The application-wide error report.
    void MyException(QObject* sender, const std::exception& error);

    // qb::MessageSink
    void showMessage(std::string_view text) override;
    void pageFinished(const qb::PageOutcome& outcome) override;
    // qb::ProgressSink
    void progressChanged(int position) override;

  public slots:
    void Button1Click();      // apply: Button1, Button3, SpeedButton2
    void Button2Click();      // end the program: Button2, SpeedButton3
    void BitBtn1Click();      // settings window
    void SpeedButton1Click(); // ad remover window
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click(); // delete, also N2
    void SpeedButton7Click(); // remove "~", also N3
    void SpeedButton9Click(); // open in the text editor, also notepadexe1
    void SpeedButton10Click();
    void N1Click();
    void FileListBox1Click();
    void FileListBox1DblClick();
    void nevidim();
    void CheckBox5Click();
    void CheckBox17Click();
    void CheckBox28Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    // The controls of the window's table, and the connections between them.
    void buildControls();
    void connectFileLists();
    void buildPopupMenu();
    void buildStatusPanels();
    // The property switches in two columns of "Существенные атрибуты:", with "все элементы".
    void buildPropertyBoxes(QGroupBox* group);
    // The four switches of "Устранить:".
    void buildRemoveBoxes(QGroupBox* group);
    QCheckBox* optionBox(const QString& name, QWidget* parent, const QString& caption,
                         bool CleaningOptions::*member);
    // Shows the record in the boxes, raising no events.
    void showOptions();
    // Runs `action` on the full path of every selected entry that is a file, in list order,
    // making each entry current first; shows the no-file message and returns false when the
    // list is empty.
    bool forEachSelectedFile(const std::function<void(const std::filesystem::path& page)>& action);
    // Opens the current file with its program (N1, double click), or says why it cannot.
    void openCurrentFile();
    // Selects the entry at `noted`, moves the focus frame 7 entries below it and keeps the
    // selected entry in sight.
    void reselect(int noted);
    // Enables or disables "применить" and "OK". While a command runs they stay locked, and
    // take the last state asked for when it ends.
    void enableApply(bool enabled);
    // The error report of MyException, with `more` on a line of its own when it is not empty.
    void reportError(const std::exception& error, const QString& more);

    qb::CleaningOptions options_;
    qb::SelectorTables tables_; // the style override records live as long as the program
    std::map<QCheckBox*, bool CleaningOptions::*> boxes_;
    QWidget* form2_ = nullptr;
    QWidget* form3_ = nullptr;
    bool firstShow_ = true;
    bool applyEnabled_ = false;
    std::size_t pagesFinished_ = 0; // pages of the running apply command announced so far

    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    PieGauge* Gauge1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CheckBox28 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
};

} // namespace qb::app
