#pragma once

#include "app/page_commands.h"

#include <QWidget>

class QLineEdit;

namespace qb::app {

class FileListBox;

// The ad remover window: the start and end markers of the advertising block, "удалить" and
// "выйти". It has no close box; "выйти" goes back to the main window, and so does closing it
// through the window system. The ad removal command runs through PageCommands.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    // `fileList` is the main window's file list, whose selected pages "удалить" works on.
    TForm2(QWidget* mainWindow, FileListBox* fileList);

  public slots:
    // "удалить": cuts the block between the two markers out of the pages selected in the main
    // window's file list.
    void Button1Click();
    void Button2Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* mainWindow_;
    PageCommands commands_;
    QLineEdit* Edit1_ = nullptr;
    QLineEdit* Edit2_ = nullptr;
};

} // namespace qb::app
