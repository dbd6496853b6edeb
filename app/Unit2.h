#pragma once

#include <QWidget>

class QLineEdit;

namespace qb::app {

// The ad remover window: the start and end markers of the advertising block, "удалить" and
// "выйти". It has no close box; "выйти" goes back to the main window.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* mainWindow);

  public slots:
    void Button2Click();

  private:
    QWidget* mainWindow_;
};

} // namespace qb::app
