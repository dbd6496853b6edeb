#pragma once

#include "options/cleaning_options.h"

#include <QWidget>

class QCheckBox;

namespace qb::app {

// The settings window: whether the cleaning pass checks links. It has no close box; "OK" goes
// back to the main window, and so does closing it through the window system. The box takes effect
// at once.
class TForm3 : public QWidget {
    Q_OBJECT
  public:
    TForm3(qb::CleaningOptions& options, QWidget* mainWindow);

  public slots:
    void Button1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    qb::CleaningOptions& options_;
    QWidget* mainWindow_;
    QCheckBox* CheckBox1 = nullptr;
};

} // namespace qb::app
