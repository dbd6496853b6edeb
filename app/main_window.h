#pragma once

#include "options/cleaning_options.h"

#include <QWidget>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class QStatusBar;

namespace qb::app {

class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class OptionPanel;
class PageCommands;
class PieGauge;
class StatusPanels;

// The main window: the drive, folder and file lists, the cleaning options (OptionPanel), the
// gauge and the status bar, and the buttons of every command of the program. The apply command
// runs through PageCommands; the window shows what it reports.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The two other windows, which the main window opens by showing them and hiding itself.
    void setOtherWindows(QWidget* form2, QWidget* form3);

    qb::CleaningOptions& options() noexcept;
    // Puts a whole record in place and shows it in the boxes.
    void setOptions(const qb::CleaningOptions& options);
    FileListBox* fileList() const noexcept { return FileListBox1; }

    // The application-wide error report.
    void MyException(QObject* sender, const std::exception& error);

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
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    // The controls of the window's table, and the connections between them.
    void buildControls();
    void connectFileLists();
    void buildPopupMenu();
    // The list after the apply command has cleaned `page`: read again, with the page selected
    // and its new size in the status bar.
    void showPageCleaned(const std::filesystem::path& page);
    // Opens the current file with its program (N1, double click), or says why it cannot.
    void openCurrentFile();
    // Selects the entry at `noted`, moves the focus frame 7 entries below it and keeps the
    // selected entry in sight.
    void reselect(int noted);
    // Enables or disables "применить" and "OK". While a command runs they stay locked, and
    // take the last state asked for when it ends.
    void enableApply(bool enabled);

    // Both are destroyed before the controls they work on.
    std::unique_ptr<OptionPanel> options_;
    std::unique_ptr<PageCommands> commands_;
    std::unique_ptr<StatusPanels> statusPanels_;
    QWidget* form2_ = nullptr;
    QWidget* form3_ = nullptr;
    bool firstShow_ = true;
    bool applyEnabled_ = false;

    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    PieGauge* Gauge1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

} // namespace qb::app
