#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QLineEdit;

namespace qb::setup {

// The installer window: the installation folder, typed or picked, the three shortcut choices,
// and the buttons Continue, Cancel and Browse.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // `sourceFolder` is the distribution folder that Continue copies from.
    explicit TForm1(const QString& sourceFolder, QWidget* parent = nullptr);

    // Continue: copies the distribution folder into the installation folder, then writes the
    // shortcuts and ends the program.
    void Button1Click();
    // Cancel: ends the program with nothing copied.
    void Button2Click();
    // Browse: puts the folder the user picks into the installation folder field.
    void Button3Click();

  protected:
    // The close box ends the program like Cancel.
    void closeEvent(QCloseEvent* event) override;

  private:
    QString sourceFolder_;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1; // quick launch
    QCheckBox* CheckBox2; // start menu
    QCheckBox* CheckBox3; // desktop
};

} // namespace qb::setup
