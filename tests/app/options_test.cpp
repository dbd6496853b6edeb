#include "app/main_window.h"
#include "app/option_panel.h"
#include "app_test_support.h"
#include "options/property_table.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

using namespace qb::app;
using namespace qb::app::test;

class OptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        std::filesystem::current_path(folder_.path().toStdString());
        recorder_.install();
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        // Focus events need an active window, and the latch cases depend on them, so the run stops
        // here if the window does not become active.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanupTestCase() { form_.reset(); }

    void init() {
        form_->setOptions(qb::CleaningOptions());
        // Focus left on box 28 by an earlier case would turn the next click elsewhere into a
        // departure from the latch.
        form_->setFocus();
    }

    void boxesShowTheTableAndFitTheirGroups() {
        for (const qb::PropertySwitch& property : qb::propertySwitches()) {
            QCheckBox* box = checkBox(property.box);
            QCOMPARE(box->text(),
                     QString::fromUtf8(property.caption.data(),
                                       static_cast<qsizetype>(property.caption.size())));
            QCOMPARE(box->toolTip(),
                     QString::fromUtf8(property.hint.data(),
                                       static_cast<qsizetype>(property.hint.size())));
            QCOMPARE(box->isChecked(), property.defaultOn);
            QCOMPARE(box->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        }
        // Every caption is readable: each box is wide enough for its text, lies inside its
        // group and overlaps no other control of the group.
        for (const char* groupName : {"GroupBox1", "GroupBox2"}) {
            auto* group = child<QGroupBox>(form_.get(), groupName);
            // Direct children only: geometry() is relative to the parent, so a nested widget's
            // rectangle could not be compared with group->rect().
            const QList<QWidget*> controls =
                group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            // A list that came back empty would let the loops below pass without checking a thing.
            QVERIFY(controls.size() >= 4);
            for (QWidget* control : controls) {
                QVERIFY2(group->rect().contains(control->geometry()),
                         qPrintable(control->objectName()));
                QVERIFY2(control->sizeHint().width() <= control->width(),
                         qPrintable(control->objectName()));
                for (QWidget* other : controls) {
                    // A rectangle intersects itself, hence the exemption. Neighbours may touch: x
                    // 0 to 9 and x 10 to 19 do not intersect.
                    QVERIFY2(other == control || !other->geometry().intersects(control->geometry()),
                             qPrintable(control->objectName() + " / " + other->objectName()));
                }
            }
        }
    }

    void speedButton4SwitchesAllPropertiesOnOnlyWhenTheLatchIsOff() {
        clickBox(1); // off
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton4"), Qt::LeftButton);
        QVERIFY(checkBox(28)->isChecked());
        QVERIFY(allPropertiesOn());

        clickBox(1); // off again while the latch is on
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton4"), Qt::LeftButton);
        QVERIFY(!checkBox(1)->isChecked());
        QVERIFY(checkBox(28)->isChecked());
    }

    void theLatchReappliesWhenTheFocusEntersOrLeavesIt() {
        clickBox(28);
        QVERIFY(allPropertiesOn());
        clickBox(3); // the focus leaves "все элементы" first, then box 3 goes off
        QVERIFY(!checkBox(3)->isChecked());
        // setFocus() without a click leaves the arriving focus as the one thing that can switch
        // box 3 back on.
        checkBox(28)->setFocus();
        QVERIFY(checkBox(3)->isChecked());

        clickBox(3);
        QVERIFY(!checkBox(3)->isChecked());
        // A click on the latch while it is on: the arriving focus switches everything on, the
        // click then turns the latch off and leaves the properties on.
        clickBox(28);
        QVERIFY(!checkBox(28)->isChecked());
        QVERIFY(allPropertiesOn());
        QVERIFY(form_->options().keepMarginRight);
    }

    void overrideSwitchesExcludeEachOther_data() {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("other");
        QTest::newRow("overrides") << 17 << 5;
        QTest::newRow("except tables") << 5 << 17;
    }
    void overrideSwitchesExcludeEachOther() {
        QFETCH(int, clicked);
        QFETCH(int, other);
        // Clicks cannot reach this state, since switching one box on turns the other off, so both
        // members are written directly and setOptions() then carries them to the boxes.
        form_->options().removeStyleOverrides = true;
        form_->options().removeStyleOverridesExceptTables = true;
        form_->setOptions(form_->options());
        clickBox(clicked); // off: the other stays on
        QVERIFY(!checkBox(clicked)->isChecked());
        QVERIFY(checkBox(other)->isChecked());
        clickBox(clicked); // on: the other goes off
        QVERIFY(checkBox(clicked)->isChecked());
        QVERIFY(!checkBox(other)->isChecked());
        QCOMPARE(form_->options().removeStyleOverrides, clicked == 17);
        QCOMPARE(form_->options().removeStyleOverridesExceptTables, clicked == 5);
    }

    void speedButton5SwitchesImportRemovalOn() {
        clickBox(29);
        QVERIFY(!form_->options().removeStyleImports);
        // Two presses show that the button sets the switch; a toggle would turn it off again on
        // the second.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton5"), Qt::LeftButton);
            QVERIFY(checkBox(29)->isChecked());
            QVERIFY(form_->options().removeStyleImports);
        }
    }

    // Each box stands for its own switch: a click on it changes that switch alone, and every box
    // shows the record afterwards. With the latch and both override switches off no interlock
    // joins in. The panel is built on two bare groups, as on any window.
    void eachBoxIsBoundToItsOwnSwitch() {
        QWidget window;
        auto* properties = new QGroupBox(&window);
        properties->setGeometry(360, 32, 465, 473);
        auto* removals = new QGroupBox(&window);
        removals->setGeometry(0, 464, 345, 73);
        OptionPanel panel(properties, removals);
        std::vector<std::pair<QString, bool qb::CleaningOptions::*>> switches{
            {"CheckBox28", &qb::CleaningOptions::keepAllProperties},
            {"CheckBox17", &qb::CleaningOptions::removeStyleOverrides},
            {"CheckBox5", &qb::CleaningOptions::removeStyleOverridesExceptTables},
            {"CheckBox29", &qb::CleaningOptions::removeStyleImports},
            {"CheckBox18", &qb::CleaningOptions::removeSpanDiv}};
        for (const qb::PropertySwitch& property : qb::propertySwitches()) {
            switches.emplace_back(QStringLiteral("CheckBox%1").arg(property.box), property.member);
        }
        QCOMPARE(window.findChildren<QCheckBox*>().size(), qsizetype(switches.size()));
        qb::CleaningOptions start;
        start.removeStyleOverridesExceptTables = false;
        for (const auto& [name, member] : switches) {
            if (member == &qb::CleaningOptions::keepAllProperties) {
                continue; // the latch switches every property on
            }
            panel.setOptions(start);
            window.findChild<QCheckBox*>(name)->click();
            for (const auto& [otherName, other] : switches) {
                const bool expected = (start.*other) != (other == member);
                QVERIFY2(panel.options().*other == expected, qPrintable(name + " / " + otherName));
                QVERIFY2(window.findChild<QCheckBox*>(otherName)->isChecked() == expected,
                         qPrintable(name + " / " + otherName));
            }
        }
    }

  private:
    QCheckBox* checkBox(int number) {
        return child<QCheckBox>(form_.get(), qPrintable(QStringLiteral("CheckBox%1").arg(number)));
    }
    // The point near the left edge matters: the default target is the widget's centre, which in a
    // box wider than its caption can miss the clickable area.
    void clickBox(int number) {
        QCheckBox* box = checkBox(number);
        // A real click: press and release on the box's indicator, which also moves the focus.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Looks at both the box and the option member, so a box that changed without its option, or
    // the reverse, makes the result false.
    bool allPropertiesOn() {
        for (const qb::PropertySwitch& property : qb::propertySwitches()) {
            if (!checkBox(property.box)->isChecked() || !(form_->options().*property.member)) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir folder_;
    MessageRecorder recorder_;
    std::unique_ptr<TForm1> form_;
};

QB_APP_TEST_MAIN(OptionsTest)
#include "options_test.moc"
