// The date picker and the date fields that open it.
#include "app/DateField.h"
#include "app/Pickdate.h"
#include "platform/data/Convert.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

void fixToday(const QDate& d) {
    Convert::setFixedNow(QDateTime(d, QTime(10, 0)));
}

QString labels(const TBrDateForm& picker) {
    auto text = [&](const char* name) { return picker.findChild<QLabel*>(QLatin1String(name))->text(); };
    return text("nf") + QLatin1Char('/') + text("yf") + QLatin1Char('/') + text("rq");
}

QTableView* dayTable(const TBrDateForm& picker) {
    return picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar"))->findChild<QTableView*>();
}

// The cell of a day of the shown month.
QModelIndex dayCell(const TBrDateForm& picker, int day) {
    const QAbstractItemModel* m = dayTable(picker)->model();
    // Day numbers are searched row by row from the first week, and in that row only days 1 to 7
    // count; e.g. March 2024 with Sunday first shows 25–29 February and then 1–2 March in row 1,
    // so asking for 29 skips February's 29 there. Next-month days in the last rows come after the
    // month's own cell, so they are never reached first.
    const int firstWeek = 1; // row 0 holds the weekday names
    for (int row = firstWeek; row < m->rowCount(); ++row) {
        for (int col = 0; col < m->columnCount(); ++col) {
            const int shown = m->index(row, col).data().toInt();
            if (shown == day && !(row == firstWeek && day > 7))
                return m->index(row, col);
        }
    }
    // An invalid index when no cell holds the day; visualRect of it gives an empty rectangle.
    return {};
}

// Once the picker is open, the step acts on it; a picker that the step left open is closed with
// the result -1, so a failing step cannot hang the test.
void actOnPicker(const std::function<void(TBrDateForm*)>& step) {
    // The zero timer fires only once the event loop runs, which is inside the picker's modal loop,
    // so it must be armed before the call that opens the picker. A failing QVERIFY here returns
    // from the lambda only and records the failure.
    QTimer::singleShot(0, [step] {
        auto* picker = qobject_cast<TBrDateForm*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QTRY_VERIFY(picker->isActiveWindow());
        step(picker);
        // No test row expects -1, so a picker still open after the step ends the exec with a
        // failing comparison instead of waiting forever.
        if (picker->isVisible())
            picker->done(-1);
    });
}

// A form with a range of date fields, as the query pages have.
struct RangeForm {
    QWidget widget;
    // The raw children are reparented to widget by the layout, which then owns and deletes them
    // with the form.
    QLineEdit* other = new QLineEdit;
    DateField* from = new DateField;
    DateField* to = new DateField;
    RangeForm() {
        from->setObjectName(QStringLiteral("Edit14"));
        from->button()->setObjectName(QStringLiteral("BitBtn18"));
        to->setObjectName(QStringLiteral("Edit15"));
        to->button()->setObjectName(QStringLiteral("BitBtn19"));
        // A pick in from moves the focus to to; to has no such target, which
        // pickWithoutNamedControl relies on.
        from->setFocusAfterPick(to);
        auto* layout = new QVBoxLayout(&widget);
        // other gives a third place the focus could land, so the focus checks can tell a wrong
        // move from no move.
        layout->addWidget(other);
        layout->addWidget(from);
        layout->addWidget(to);
        widget.show();
        widget.activateWindow();
    }
};

// Clicks a field's ">>>" button; the step acts on the picker while it is open.
void pickWith(DateField* field, const std::function<void(TBrDateForm*)>& step) {
    // The timer is armed before the click because the click opens the modal picker and does not
    // return until it closes.
    actOnPicker(step);
    // The field has the focus before the click, so a cancelled pick can return the focus to it.
    field->setFocus();
    QTest::mouseClick(field->button(), Qt::LeftButton);
    // The window system gives the form back the screen (the offscreen platform does not).
    field->window()->activateWindow();
    // Focus checks after the pick need the form active again, so the test waits until it is.
    QTRY_VERIFY(field->window()->isActiveWindow());
}

} // namespace

class TestPickdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void controls_data();
    void controls();
    void opensOnTodayWithSundayFirst();
    void steps_data();
    void steps();
    void singleClickOnlySelects();
    void closing_data();
    void closing();

    void pickWritesDayAndMovesFocus();
    void cancelLeavesField();
    void pickWithoutNamedControl();
};

void TestPickdate::cleanup() {
    // An empty date time clears the fixed clock, so later tests do not inherit a pinned today.
    Convert::setFixedNow({});
}

void TestPickdate::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("prioryear") << "prioryear"
                               << "上年&P";
    QTest::newRow("nextyear") << "nextyear"
                              << "下年&N";
    QTest::newRow("PrevMonthBtn") << "PrevMonthBtn"
                                  << "上月&S";
    QTest::newRow("NextMonthBtn") << "NextMonthBtn"
                                  << "下月&X";
    QTest::newRow("OKBtn") << "OKBtn"
                           << "确定&Y";
    QTest::newRow("cancelBtn") << "cancelBtn"
                               << "关闭&C ";
}

void TestPickdate::controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TBrDateForm picker;
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择日期"));
    // The title bar has no close button; closing goes through the buttons or keys tested in
    // closing.
    QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
    auto* button = picker.findChild<QAbstractButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    // OKBtn being the default button is what lets Enter accept, as the Enter row of closing shows.
    QCOMPARE(picker.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault(), true);
}

void TestPickdate::opensOnTodayWithSundayFirst() {
    // With the clock pinned to 5 March 2024 the picker opens on that date and its labels read
    // 2024/3/5.
    fixToday(QDate(2024, 3, 5));
    TBrDateForm picker;
    picker.show();
    QTRY_VERIFY(picker.isActiveWindow());
    QCOMPARE(picker.GetDate(), QDate(2024, 3, 5));
    QCOMPARE(labels(picker), QStringLiteral("2024/3/5"));
    QVERIFY(picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar"))->hasFocus());
    const QAbstractItemModel* days = dayTable(picker)->model();
    // Row 0 of the day grid holds weekday names; Sunday in column 0 means weeks start on Sunday.
    QCOMPARE(days->index(0, 0).data().toString(), QStringLiteral("日"));
    QCOMPARE(days->index(0, 1).data().toString(), QStringLiteral("一"));
    QCOMPARE(days->index(0, 6).data().toString(), QStringLiteral("六"));
}

void TestPickdate::steps_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("expected");
    // Every step keeps the day where the target month has it and otherwise falls to that month's
    // last day: 31 March 2024 back one month gives 29 February, 31 March 2023 gives 28 February,
    // and 29 February 2024 back one year gives 28 February 2023.
    QTest::newRow("上月 on 31 March, leap year")
        << QDate(2024, 3, 31) << "PrevMonthBtn" << QDate(2024, 2, 29);
    QTest::newRow("上月 on 31 March") << QDate(2023, 3, 31) << "PrevMonthBtn" << QDate(2023, 2, 28);
    QTest::newRow("上月 across the year") << QDate(2024, 1, 15) << "PrevMonthBtn" << QDate(2023, 12, 15);
    QTest::newRow("下月 on 31 January") << QDate(2024, 1, 31) << "NextMonthBtn" << QDate(2024, 2, 29);
    QTest::newRow("下年 on 15 June") << QDate(2024, 6, 15) << "nextyear" << QDate(2025, 6, 15);
    QTest::newRow("上年 on 29 February") << QDate(2024, 2, 29) << "prioryear" << QDate(2023, 2, 28);
}

void TestPickdate::steps() {
    QFETCH(QDate, today);
    QFETCH(QString, button);
    QFETCH(QDate, expected);
    fixToday(today);
    TBrDateForm picker;
    picker.show();
    QTest::mouseClick(picker.findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(picker.GetDate(), expected);
    QCOMPARE(labels(picker),
             QStringLiteral("%1/%2/%3").arg(expected.year()).arg(expected.month()).arg(expected.day()));
    // Stepping by month or year changes the date but leaves the picker open.
    QVERIFY(picker.isVisible());
}

void TestPickdate::singleClickOnlySelects() {
    fixToday(QDate(2024, 3, 5));
    TBrDateForm picker;
    picker.show();
    QTableView* table = dayTable(picker);
    // A single click on 12 March selects it and updates the labels but does not close the picker.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(dayCell(picker, 12)).center());
    QCOMPARE(picker.GetDate(), QDate(2024, 3, 12));
    QCOMPARE(labels(picker), QStringLiteral("2024/3/12"));
    QVERIFY(picker.isVisible());
}

void TestPickdate::closing_data() {
    using Step = std::function<void(TBrDateForm*)>;
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("result");
    QTest::addColumn<QDate>("date");
    const QDate today(2024, 3, 5);
    auto click = [](const char* name) {
        return Step([name](TBrDateForm* p) { p->findChild<QPushButton*>(QLatin1String(name))->click(); });
    };
    auto key = [](Qt::Key k) { return Step([k](TBrDateForm* p) { QTest::keyClick(p, k); }); };
    QTest::newRow("Enter") << key(Qt::Key_Return) << int(QDialog::Accepted) << today;
    QTest::newRow("确定") << click("OKBtn") << int(QDialog::Accepted) << today;
    QTest::newRow("Escape") << key(Qt::Key_Escape) << int(QDialog::Rejected) << today;
    QTest::newRow("关闭") << click("cancelBtn") << int(QDialog::Rejected) << today;
    QTest::newRow("double click on a day") << Step([](TBrDateForm* p) {
        QTableView* table = dayTable(*p);
        const QPoint at = table->visualRect(dayCell(*p, 12)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        // A real double click is preceded by a press, so a single click is sent first at the same
        // point.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }) << int(QDialog::Accepted) << QDate(2024, 3, 12);
    QTest::newRow("arrow key, then Enter in the calendar") << Step([](TBrDateForm* p) {
        // From 5 March, Down moves one week row to 12 March, which Return then accepts.
        QTest::keyClick(dayTable(*p), Qt::Key_Down);
        QTest::keyClick(dayTable(*p), Qt::Key_Return);
    }) << int(QDialog::Accepted) << QDate(2024, 3, 12);
}

void TestPickdate::closing() {
    using Step = std::function<void(TBrDateForm*)>;
    QFETCH(Step, step);
    QFETCH(int, result);
    QFETCH(QDate, date);
    fixToday(QDate(2024, 3, 5));
    QDate picked;
    // The date is read right after the step, while the picker is still open.
    actOnPicker([&](TBrDateForm* picker) {
        step(picker);
        picked = picker->GetDate();
    });
    TBrDateForm picker;
    // exec runs the modal loop in which the armed timer fires and the step closes the picker.
    QCOMPARE(picker.exec(), result);
    QCOMPARE(picked, date);
}

void TestPickdate::pickWritesDayAndMovesFocus() {
    fixToday(QDate(2024, 5, 7));
    RangeForm f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    f.from->setText(QStringLiteral("2020-01-01"));
    // Exactly one textChanged shows the pick writes the field once.
    QSignalSpy changed(f.from, &QLineEdit::textChanged);
    bool buttonShownWhileOpen = false;

    pickWith(f.from, [&](TBrDateForm* picker) {
        // Read while the picker is open: the opening field keeps its button shown until the focus
        // leaves it.
        buttonShownWhileOpen = f.from->button()->isVisible();
        QTest::keyClick(picker, Qt::Key_Return);
    });
    QVERIFY(buttonShownWhileOpen);
    // The picked date is written zero padded as year-month-day, as 2024-05-07.
    QCOMPARE(f.from->text(), QStringLiteral("2024-05-07"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(f.from->button()->isHidden());
    QVERIFY(f.to->hasFocus());
    // After the pick the button shows on to, which now has the focus, and is hidden on from.
    QVERIFY(f.to->button()->isVisible());
    QVERIFY(f.from->button()->isHidden());
}

void TestPickdate::cancelLeavesField() {
    fixToday(QDate(2024, 5, 7));
    RangeForm f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    f.from->setText(QStringLiteral("2020-01-01"));

    // Escape rejects the picker, so the old text 2020-01-01 stays.
    pickWith(f.from, [](TBrDateForm* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    QCOMPARE(f.from->text(), QStringLiteral("2020-01-01"));
    // The focus is back in the field that opened the picker.
    QVERIFY(f.from->hasFocus());
    QVERIFY(f.from->button()->isVisible());
    // Nothing moved the focus to to, so its button stays hidden.
    QVERIFY(f.to->button()->isHidden());
    QVERIFY(!f.to->hasFocus());
}

void TestPickdate::pickWithoutNamedControl() {
    fixToday(QDate(2024, 5, 7));
    RangeForm f;
    QTRY_VERIFY(f.widget.isActiveWindow());

    // to names no next field, so after OK the focus returns to to itself.
    pickWith(f.to,
             [](TBrDateForm* picker) { picker->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); });
    QCOMPARE(f.to->text(), QStringLiteral("2024-05-07"));
    QVERIFY(f.to->hasFocus()); // no next field named: the focus is back in the field
    QVERIFY(f.from->button()->isHidden());
    QVERIFY(!f.from->hasFocus());
    // Neither the other box nor from takes the focus after a pick in to.
    QVERIFY(!f.other->hasFocus());
}

QTEST_MAIN(TestPickdate)
#include "tst_pickdate.moc"
