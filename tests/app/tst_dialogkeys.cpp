// The keys of the small dialogs as a clerk presses them: Enter in a field confirms, Enter on a focused
// button presses that button, Esc cancels, and typing starts in the first field the operator fills.
#include "../queue/QueueFixture.h"
#include "Controls.h"
#include "app/mmxg.h"
#include "app/xgqx.h"
#include "app/xgxm.h"
#include "bills/pickers/dckhxx.h"
#include "queue/gjcxts.h"
#include "queue/movets.h"
#include "queue/tfgl.h"
#include "queue/xgxmz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// One of the dialogs below, shown, and the field the operator types in first.
struct Open {
    // Owning the dialog here means it is destroyed when the test function returns, which is before
    // cleanup() resets the fixture that some dialogs were built from.
    std::unique_ptr<QDialog> dialog;
    // Points at a child of the dialog, so it is valid only while the dialog above is alive.
    QWidget* field = nullptr;
};

// Builds the dialog named by a test row, picks the control that should get the first keystroke,
// then shows and activates the dialog. The name must be one of the seven handled below.
Open open(TDemoDM& dm, const QString& name) {
    Open o;
    if (name == QLatin1String("movets")) {
        auto* d = new TFormmovets(QStringLiteral("后移位数"));
        o = {std::unique_ptr<QDialog>(d), control<QLineEdit>(d, QStringLiteral("Edit1"))};
    } else if (name == QLatin1String("tfgl")) {
        auto* d = new TFormtfgl(QStringLiteral("插队议题特呼"), {QStringLiteral("A"), QStringLiteral("B")},
                                QString());
        // tfgl and gjcxts both start in the combo box "cbyt", and xgqx starts in a check box, so
        // the selected-text check in firstFocus is skipped for these three.
        o = {std::unique_ptr<QDialog>(d), control<QComboBox>(d, QStringLiteral("cbyt"))};
    } else if (name == QLatin1String("xgxmz")) {
        auto* d = new TFormxgxmz({QStringLiteral("张三"), QString(), QString()}, {});
        o = {std::unique_ptr<QDialog>(d), control<QLineEdit>(d, QStringLiteral("Edit50"))};
    } else if (name == QLatin1String("gjcxts")) {
        auto* d = new TFormgjcxts(dm);
        o = {std::unique_ptr<QDialog>(d), control<QComboBox>(d, QStringLiteral("cbyt"))};
    } else if (name == QLatin1String("xgxm")) {
        auto* d = new TFormxgxm(QStringLiteral("007"), QStringLiteral("李四"));
        o = {std::unique_ptr<QDialog>(d), control<QLineEdit>(d, QStringLiteral("Edit2"))};
    } else if (name == QLatin1String("xgqx")) {
        auto* d = new TFormxgqx;
        o = {std::unique_ptr<QDialog>(d), control<QCheckBox>(d, QStringLiteral("cqx1"))};
    } else if (name == QLatin1String("mmxg")) {
        // mmxg is built from dm like gjcxts but is not among the rows in dialogs();
        // passwordChangeKeys tests it on its own.
        auto* d = new TFormmmxg(dm);
        o = {std::unique_ptr<QDialog>(d), control<QLineEdit>(d, QStringLiteral("Edit1"))};
    }
    o.dialog->show();
    // Activation is asynchronous with the window system, so the keyboard tests still wait with
    // qWaitForWindowActive before sending keys.
    o.dialog->activateWindow();
    return o;
}

} // namespace

class TestDialogKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;

    // Shared data table: each row names one dialog, so each of the four keyboard tests that use it
    // runs six times, once per dialog.
    static void dialogs() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"movets", "tfgl", "xgxmz", "gjcxts", "xgxm", "xgqx"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, so each row gets a fresh fixture.
    void init() { f = std::make_unique<QueueFixture>(); }
    void cleanup() { f.reset(); }

    void enterInTheFieldConfirms_data() { dialogs(); }
    void enterInTheFieldConfirms() {
        QFETCH(QString, name);
        Open o = open(*f->dm, name);
        QVERIFY(QTest::qWaitForWindowActive(o.dialog.get()));
        // The key goes to the field itself, so Enter must travel from the field to the dialog's
        // accept.
        QTest::keyClick(o.field, Qt::Key_Return);
        QVERIFY(!o.dialog->isVisible());
        // A hidden dialog alone does not tell accept from reject; result() does.
        QCOMPARE(o.dialog->result(), int(QDialog::Accepted));
    }

    void escapeCancels_data() { dialogs(); }
    void escapeCancels() {
        QFETCH(QString, name);
        Open o = open(*f->dm, name);
        QVERIFY(QTest::qWaitForWindowActive(o.dialog.get()));
        QTest::keyClick(o.field, Qt::Key_Escape);
        QVERIFY(!o.dialog->isVisible());
        QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
    }

    // The cancel button reached with Tab: Enter presses it, not the default button.
    void enterOnTheFocusedButtonPressesIt_data() { dialogs(); }
    void enterOnTheFocusedButtonPressesIt() {
        QFETCH(QString, name);
        Open o = open(*f->dm, name);
        QVERIFY(QTest::qWaitForWindowActive(o.dialog.get()));
        // Every dialog in the rows must have a push button named "BitBtn2", or the row fails here.
        auto* cancel = o.dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        QVERIFY(cancel);
        cancel->setFocus(Qt::TabFocusReason);
        // Focus may change only after events are processed, so QTRY_COMPARE polls until it lands.
        QTRY_COMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(cancel, Qt::Key_Return);
        QVERIFY(!o.dialog->isVisible());
        // Rejected proves that the focused button took Enter; if the default button had taken it,
        // the result would be Accepted.
        QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
    }

    // Typing starts in the first field the operator fills; a preset he replaces starts selected.
    void firstFocus_data() { dialogs(); }
    void firstFocus() {
        QFETCH(QString, name);
        Open o = open(*f->dm, name);
        // No explicit wait for activation here: the polling compare covers the time the window
        // needs to become active.
        QTRY_COMPARE(QApplication::focusWidget(), o.field);
        // In a line edit, the whole preset must be selected, so the first typed character replaces
        // it. An empty edit compares two empty strings and passes.
        if (auto* edit = qobject_cast<QLineEdit*>(o.field))
            QCOMPARE(edit->selectedText(), edit->text());
    }

    // xgxm opens with "007" and "李四". Typing "wang wu" into the focused Edit2 must replace the
    // selected old name, while Edit1 keeps "007".
    void renameTypesOverTheOldName() {
        Open o = open(*f->dm, QStringLiteral("xgxm"));
        auto* d = static_cast<TFormxgxm*>(o.dialog.get());
        QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(d, QStringLiteral("Edit2")));
        // Keys go to whatever actually has the focus, not to a fixed control, so wrong focus shows
        // up as a wrong result.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wang wu"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit1"))->text(), QStringLiteral("007"));
        QCOMPARE(d->name(), QStringLiteral("wang wu"));
    }

    // Enter in the password-change dialog runs "确定": its first check answers; Esc goes back.
    void passwordChangeKeys() {
        Open o = open(*f->dm, QStringLiteral("mmxg"));
        auto* d = static_cast<TFormmmxg*>(o.dialog.get());
        QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(d, QStringLiteral("Edit1")));
        QTest::keyClicks(control<QLineEdit>(d, QStringLiteral("Edit1")), QStringLiteral("1"));
        // Only one character is in Edit1. Enter in Edit3 runs the first check, which must add
        // exactly this one message to the fixture's boxes and leave the dialog open.
        QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit3")), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{QStringLiteral("密码录入不全！")});
        QVERIFY(d->isVisible());
        // After the failed check, Esc from Edit1 still closes the dialog.
        QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit1")), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    // The pickers keep their own rule: Enter in the search box does nothing, also after a button had
    // the focus.
    void enterInThePickersSearchBoxDoesNothing() {
        TFormdckhxx picker(*f->dm, nullptr);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        auto* cancel = control<QPushButton>(&picker, QStringLiteral("cancelButton"));
        auto* search = control<QLineEdit>(&picker, QStringLiteral("Edit1"));
        // The cancel button gets the focus first, then the search box, so Enter in the search box
        // must not press the button that was focused before.
        cancel->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), cancel);
        search->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::keyClick(search, Qt::Key_Return);
        // Still visible: Enter in the search box neither accepted the picker nor pressed cancel.
        QVERIFY(picker.isVisible());
    }
};

// QTEST_MAIN creates a full QApplication, which the widget tests need.
QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
