// Clearing old data: the saved bills, the called history and the announcements of a range of days.
#include "../queue/QueueFixture.h"
#include "Controls.h"
#include "app/DateField.h"
#include "app/qcsj.h"
#include "app/rules/ClearOldData.h"
#include "platform/data/AppError.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The four tables that ClearOldData is expected to empty within the range. x_waitb is seeded as
// well, but checkCleared requires it to keep every day.
const QStringList ClearedTables{"x_djmxb", "x_djhzb", "x_pdhmb", "x_yyb"};

// One row dated each day in every cleared table, and waiting entries that must stay.
void seed(const QStringList& days) {
    // One Query is reused for all tables: setSql once per table, then bind and exec once per day.
    // With Days that gives four rows in each of the five tables.
    Query q(TDemoDM::democnn);
    for (const QString& table : ClearedTables + QStringList{"x_waitb"}) {
        q.setSql(QStringLiteral("insert into %1(drq) values(:drq)").arg(table));
        for (const QString& day : days) {
            q.bind(QStringLiteral("drq"), day);
            q.exec();
        }
    }
}

// The days left in a table, in order.
QString daysIn(const QString& table) {
    // The ordering is by drq, and the days are stored zero-padded, so the joined text sorts
    // chronologically and can be compared with plain strings such as "2024-04-06 2024-05-08".
    QStringList days;
    for (const QStringList& r :
         QueueFixture::rows(QStringLiteral("select drq from %1 order by drq").arg(table)))
        days << r.first();
    return days.join(QLatin1Char(' '));
}

// Two April days and two May days. The default range, 2024-04-07 to 2024-05-07, touches only the
// inner pair, so the outer pair shows whether both ends are inclusive.
const QStringList Days{"2024-04-06", "2024-04-07", "2024-05-07", "2024-05-08"};

} // namespace

class TestQcsj : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;

    // Every cleared table must hold exactly `left`, while x_waitb must still hold all four days
    // whatever was deleted.
    void checkCleared(const QString& left) {
        for (const QString& table : ClearedTables)
            QCOMPARE(daysIn(table), left);
        QCOMPARE(daysIn(QStringLiteral("x_waitb")), Days.join(QLatin1Char(' ')));
    }

private Q_SLOTS:
    // Each test function and each data row gets a fresh fixture and freshly seeded rows, so
    // deletions never carry over. seed needs the fixture's connection, so it runs after the
    // fixture is created.
    void init() {
        f = std::make_unique<QueueFixture>();
        seed(Days);
    }
    void cleanup() { f.reset(); }

    void clearing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("left");
        // From 2024-04-07 to 2024-05-07 is 24 April days plus 7 May days, which is 31. Both ends
        // are removed, so only 04-06 and 05-08 stay.
        QTest::newRow("the defaults: 31 days, today included") << "2024-04-07"
                                                               << "2024-05-07"
                                                               << "2024-04-06 2024-05-08";
        QTest::newRow("one day") << "2024-05-08"
                                 << "2024-05-08"
                                 << "2024-04-06 2024-04-07 2024-05-07";
        // Compared as text, "2024-4-6" sorts after "2024-04-06", so a plain string range would
        // match neither April day. Removing both therefore requires the bounds to be read as
        // dates.
        QTest::newRow("one-digit month") << "2024-4-6"
                                         << "2024-4-7"
                                         << "2024-05-07 2024-05-08";
        // A reversed range matches no day, so all four stay in every table.
        QTest::newRow("first day after the last") << "2024-05-08"
                                                  << "2024-04-06"
                                                  << "2024-04-06 2024-04-07 2024-05-07 2024-05-08";
    }
    void clearing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, left);
        ClearOldData(*f->dm, from, to);
        checkCleared(left);
    }

    void dialog_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("left");
        // An empty from/to keeps the field's preset, and "<empty>" clears the field before Return
        // is pressed. `boxes` lists every message box in the order shown.
        const QString question = QStringLiteral("询问|您确定要清除本日期段的数据吗？");
        const QString all = Days.join(QLatin1Char(' '));
        // The answer is yes, so the question is followed by the success box, the dialog closes and
        // the default range is gone.
        QTest::newRow("defaults, yes")
            << ""
            << "" << true << QStringList{question, QStringLiteral("数据清除成功！")} << true
            << "2024-04-06 2024-05-08";
        // When the answer is no, only the question appears, the dialog stays open and nothing is
        // deleted.
        QTest::newRow("no") << ""
                            << "" << false << QStringList{question} << false << all;
        // An empty field is reported instead of the question, so nothing is asked, deleted or
        // closed.
        QTest::newRow("first day empty")
            << "<empty>"
            << "" << true << QStringList{QStringLiteral("日期不能为空！")} << false << all;
        QTest::newRow("last day empty")
            << ""
            << "<empty>" << true << QStringList{QStringLiteral("日期不能为空！")} << false << all;
    }
    void dialog() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, closed);
        QFETCH(QString, left);
        TFormqcsj form(*f->dm);
        form.show();
        form.activateWindow();
        QCOMPARE(form.windowTitle(), QStringLiteral("清除数据"));
        // The presets are the 31-day span ending 2024-05-07, the same range as the "defaults" row
        // of clearing_data.
        QCOMPARE(control<DateField>(&form, QStringLiteral("Edit1"))->text(), QStringLiteral("2024-04-07"));
        QCOMPARE(control<DateField>(&form, QStringLiteral("Edit2"))->text(), QStringLiteral("2024-05-07"));
        // Typing starts in the first day, whose preset a typed day replaces.
        QTRY_COMPARE(QApplication::focusWidget(), control<DateField>(&form, QStringLiteral("Edit1")));
        // The whole preset is selected, so the first typed character replaces it instead of being
        // appended.
        QCOMPARE(control<DateField>(&form, QStringLiteral("Edit1"))->selectedText(),
                 QStringLiteral("2024-04-07"));
        if (from == QStringLiteral("<empty>"))
            control<DateField>(&form, QStringLiteral("Edit1"))->clear();
        if (to == QStringLiteral("<empty>"))
            control<DateField>(&form, QStringLiteral("Edit2"))->clear();
        // This sets how the fixture answers the confirmation question, and must be done before
        // Return triggers it.
        f->answer = answer;
        // Pressing Return in the second day field is what starts the clearing, and it also runs
        // the checks that produce the boxes compared next.
        QTest::keyClick(control<DateField>(&form, QStringLiteral("Edit2")), Qt::Key_Return);
        QCOMPARE(f->boxes, boxes);
        QCOMPARE(form.isVisible(), !closed);
        checkCleared(left);
    }

    // A day that is not a date: the error before anything is deleted, and the dialog stays open.
    void badDate() {
        TFormqcsj form(*f->dm);
        form.show();
        // A day with a quote and a second statement must be rejected as a date conversion. As a
        // result x_waitb and the cleared tables keep all four days.
        control<DateField>(&form, QStringLiteral("Edit2"))
            ->setText(QStringLiteral("2024-05-07'; delete from x_waitb; --"));
        // The exception leaves BitBtn1Click itself, so no box or deletion follows it.
        QVERIFY_THROWS_EXCEPTION(ConversionError, form.BitBtn1Click());
        QVERIFY(form.isVisible());
        checkCleared(Days.join(QLatin1Char(' ')));
    }

    // A failing statement leaves every table as it was.
    void failureKeepsEverything() {
        // The range 04-01 to 05-31 covers all four days. With x_yyb dropped, the clearing fails,
        // and the other three tables still holding every day shows that deletions already made are
        // undone, whatever order they ran in.
        QSqlQuery(QSqlDatabase::database(TDemoDM::democnn)).exec(QStringLiteral("drop table x_yyb"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, ClearOldData(*f->dm, QStringLiteral("2024-04-01"), QStringLiteral("2024-05-31")));
        for (const QString& table :
             {QStringLiteral("x_djmxb"), QStringLiteral("x_djhzb"), QStringLiteral("x_pdhmb")})
            QCOMPARE(daysIn(table), Days.join(QLatin1Char(' ')));
    }
};

// QTEST_MAIN creates a QApplication, which the dialog test needs for its widgets and focus.
QTEST_MAIN(TestQcsj)
#include "tst_qcsj.moc"
