// The statement window: keys and buttons a clerk presses, over a real database.
#include "../app/XlsSheet.h"
#include "Controls.h"
#include "PreviewPrint.h"
#include "StatementFixture.h"
#include "app/DateField.h"
#include "app/xls.h"
#include "finance/cwskgl.h"
#include "finance/rules/Statement.h"
#include "finance/xgcwdz.h"
#include "platform/grid/EhGrid.h"
#include "platform/report/Printing.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ButtonEdit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// Counts the paints of a progress bar while it shows progress.
class PaintCounter : public QObject {
public:
    // Keeps a reference to the caller's int, so that int must outlive the filter while it stays
    // installed on the bar.
    explicit PaintCounter(int& paints) : m_paints(paints) {}
    // Counts a paint only while the bar shows a value above zero, so idle paints before and after
    // a build are not counted. The cast assumes the filter is installed on a QProgressBar.
    // Returning false lets the bar still paint.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && static_cast<QProgressBar*>(watched)->value() > 0)
            ++m_paints;
        return false;
    }

private:
    int& m_paints;
};

// Each test starts from a fresh fixture holding a bill of 100 and a receipt of 30 for 甲, plus two
// customers for the look-up. Message boxes are recorded in f->boxes as text, with questions
// prefixed by their title and a bar. Questions are answered by f->answer, so no dialog waits for a
// click.
class TestStatementWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementFixture> f;

    // Focuses the button and sends Space, so the press goes through the widget's key handling the
    // way a keyboard user's press does. It does not call the button's slot directly.
    static void press(QPushButton* button) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

private slots:
    // fillSortKeys runs after both raw inserts, so the two look-up customers added by plain SQL
    // are covered as well.
    void init() {
        f = std::make_unique<StatementFixture>();
        StatementFixture::line("2024-05-10", "B1", 100);
        StatementFixture::receipt("2024-05-20", "R1", 30);
        StatementFixture::exec("insert into x_khmcb(khmc,khdh,pyzjh) values('甲','139','j')");
        StatementFixture::exec("insert into x_khmcb(khmc,khdh,pyzjh) values('乙方','138','yf')");
        StatementFixture::fillSortKeys();
    }
    // Dropping the fixture between tests keeps rows written by one test out of the next.
    void cleanup() { f.reset(); }

    // The window is built but never shown. The default dates and the opened, still empty statement
    // query are already in place from the constructor alone.
    void opensWithDefaultsAndTheLastStatement() {
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        QCOMPARE(window.windowTitle(), QString("财务收款账期对账管理"));
        QCOMPARE(control<DateField>(&window, QStringLiteral("Edit2"))->text(), QString("2024-05-02"));
        QCOMPARE(control<DateField>(&window, QStringLiteral("Edit3"))->text(), QString("2024-06-01"));
        QCOMPARE(control<DateField>(&window, QStringLiteral("Edit6"))->text(), QString("2024-05-02"));
        QVERIFY(f->dm->qcwhzbd.isOpen());
        QVERIFY(f->dm->qcwhzbd.isEmpty());
        QVERIFY(!control<QPushButton>(&window, QStringLiteral("btnfh"))->isVisible() &&
                !control<QPushButton>(&window, QStringLiteral("btnfh2"))->isVisible());
    }

    // Covers the main path in order: an empty customer is refused, the look-up completes a partial
    // name, and the build makes 5 rows. The save asks before it writes, and the history tab then
    // lists the saved header with its 5 lines.
    void buildsSavesAndFindsItInTheHistory() {
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        QCOMPARE(f->boxes, QStringList{"客户名称不能为空！"});
        f->boxes.clear();

        // The look-up finds the customer by the middle of a name and moves on to the start date.
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setFocus();
        // '方' occurs only inside '乙方', not at its start, so completing to that customer shows the
        // look-up matches the middle of a name.
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("方");
        QTest::mouseClick(control<ButtonEdit>(&window, QStringLiteral("Edit1"))->button(), Qt::LeftButton);
        QCOMPARE(control<ButtonEdit>(&window, QStringLiteral("Edit1"))->text(), QString("乙方"));
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        QVERIFY(f->boxes.isEmpty());
        // Five rows come from one bill and one receipt. Grid row 1, column 7 is the bill's amount,
        // formatted with two decimals.
        QCOMPARE(f->dm->qcwhzbd.recordCount(), 5);
        QCOMPARE(
            control<EhGrid>(&window, QStringLiteral("DBGridEh2"))->model()->index(1, 7).data().toString(),
            QString("100.00"));

        press(control<QPushButton>(&window, QStringLiteral("BitBtn3")));
        // The question comes first and the success message second, so nothing is written before
        // the clerk agrees.
        QCOMPARE(f->boxes, (QStringList{"询问|您确定要保存当前的对账数据吗？",
                                        "数据保存成功，可以到历史对账查询里查询！"}));
        f->boxes.clear();

        // The counts are read straight after the tab switch, so the switch itself loads the
        // history header and line queries.
        control<QTabWidget>(&window, QStringLiteral("pgc"))->setCurrentIndex(1);
        QCOMPARE(f->dm->qckhzcx.recordCount(), 1);
        QCOMPARE(f->dm->qckmxcx.recordCount(), 5);
    }

    // Printed from the preview into a PDF, which keeps the job's name as its title: the customer and
    // the period of the statement.
    void printJobNamedByCustomerAndPeriod() {
        // The report files are linked next to the test database, so the print path finds them.
        // MR_PROGRAM_DIR must be set for the link to succeed.
        QVERIFY(QFile::link(qEnvironmentVariable("MR_PROGRAM_DIR") + "/report", f->db->folder() + "/report"));
        const QString pdf = f->db->folder() + "/printed.pdf";
        const PrintIntoPdf printing(pdf);
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        bool previewed = false;
        // Arms a hook for the next preview that opens, so the print button's preview prints
        // instead of waiting for a clerk. The previewed flag proves a preview really appeared.
        printFromNextPreview(this, [&previewed](report::ReportPreview*) { previewed = true; });
        press(control<QPushButton>(&window, QStringLiteral("BitBtn17")));
        QVERIFY(previewed);
        // The period in the title is the window's default start and end dates, the same ones the
        // opening test checks.
        QCOMPARE(pdfTitle(pdf), QStringLiteral("对账单 甲 2024-05-02至2024-06-01"));
    }

    void saveIsRefusedAfterAnotherDeskRebuilt() {
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        // Replacing the header with another customer's row through plain SQL is what another
        // computer's rebuild leaves behind.
        StatementFixture::exec("delete from x_cwhzb");
        StatementFixture::exec(
            "insert into x_cwhzb(khbh,khmc,ksrq,jsrq) values('乙','乙','2024-05-01','2024-05-31')");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn3")));
        // Save and print each check that the header still matches before acting, and both give the
        // same message.
        QCOMPARE(f->boxes.last(), QString("当前对账数据已被其他电脑重新统计或删除，请重新点击“查询统计”！"));
        press(control<QPushButton>(&window, QStringLiteral("BitBtn17")));
        QCOMPARE(f->boxes.last(), QString("当前对账数据已被其他电脑重新统计或删除，请重新点击“查询统计”！"));
        // A count of zero shows the refused save wrote no lines at all.
        QCOMPARE(StatementFixture::scalar("select count(*) from x_cwmxb_bak"), QString("0"));
    }

    // Desk A scrolls a long statement while desk B builds another customer's: A is told, as the save
    // tells, and never shows B's rows under A's customer; the export exports none of them either.
    void scrollAfterAnotherDeskRebuiltSaysSo() {
        // 2000 extra lines are more than the grid fetches at once, so the page-downs below force
        // further fetches after desk B's build.
        StatementFixture::manyLines(2000);
        for (const char* bill : {"C1", "C2", "C3"})
            StatementFixture::line("2024-05-10", bill, 5, "乙");
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        auto* grid = control<EhGrid>(&window, QStringLiteral("DBGridEh2"));
        const int shown = grid->model()->rowCount();
        QVERIFY2(shown > 0 && shown < 2000, qPrintable(QString::number(shown))); // the rest as it scrolls

        // A second named connection with its own data module acts as the other desk on the same
        // database.
        f->db->openConnection(QStringLiteral("deskB"));
        TDemoDM deskB(QStringLiteral("deskB"), nullptr);
        // Desk B builds between desk A's first fetch and its scrolling.
        BuildStatement(deskB, {"乙", "2024-05-01", "2024-05-31"}, "乙方");

        grid->setFocus();
        // Twenty page-downs scroll past the rows already fetched, so the grid must fetch more and
        // notice the rebuild.
        for (int page = 0; page < 20; ++page)
            QTest::keyClick(grid, Qt::Key_PageDown);
        // QTRY_COMPARE is needed because the message may come from a fetch handled in a later turn
        // of the event loop.
        QTRY_COMPARE(f->boxes, QStringList{"当前对账数据已被其他电脑重新统计或删除，请重新点击“查询统计”！"});
        // Collects every customer name in the statement query, to prove none of desk B's rows were
        // mixed in.
        const auto customers = [&] {
            QSet<QString> names;
            for (int row = 0; row < f->dm->qcwhzbd.rowCount(); ++row)
                names << f->dm->qcwhzbd.valueAt(row, QStringLiteral("khmc")).toString();
            return names;
        };
        QCOMPARE(customers(), QSet<QString>{"甲"});
        // Once the rebuild is seen, no rows are appended, so the grid keeps exactly the rows it
        // had.
        QCOMPARE(grid->model()->rowCount(), shown);

        f->boxes.clear();
        // The export goes through the same check, giving only the message and exporting nothing.
        press(control<QPushButton>(&window, QStringLiteral("BitBtn5")));
        QCOMPARE(f->boxes, QStringList{"当前对账数据已被其他电脑重新统计或删除，请重新点击“查询统计”！"});
        QCOMPARE(customers(), QSet<QString>{"甲"});
    }

    // A large customer's build keeps the window painted and its bar moving; what the clerk presses while
    // it runs (the build button again, Esc, the clear button) is dropped, not done after it.
    void buildStaysAliveAndTakesNoSecondAction() {
        // 2500 lines make the build long enough for the zero timer to fire while it runs. With the
        // fixture's 5 rows, the lines table ends at 2505.
        StatementFixture::manyLines(2500);
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        QList<int> values;
        connect(control<QProgressBar>(&window, QStringLiteral("pgg1")), &QProgressBar::valueChanged, this,
                [&values](int v) { values << v; });
        int paints = 0;
        PaintCounter counter(paints);
        control<QProgressBar>(&window, QStringLiteral("pgg1"))->installEventFilter(&counter);
        bool pressedWhileBuilding = false;
        // The timer fires only when the build lets the event loop run. It records that the bar has
        // already moved, then presses build again, clicks clear and presses Esc while the first
        // build is still going.
        QTimer::singleShot(0, &window, [&] {
            pressedWhileBuilding = control<QProgressBar>(&window, QStringLiteral("pgg1"))->value() > 0;
            press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
            QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("BitBtn4")), Qt::LeftButton);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        // This press returns only after the build, and the timer's inputs are delivered while it
        // runs.
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        QVERIFY(pressedWhileBuilding);
        // Clear asks a question first, so an empty list shows its click was dropped.
        QVERIFY(f->boxes.isEmpty()); // the clear button's question never came
        QVERIFY(window.isVisible());
        // The bar takes the value 10 once per build, so a single 10 means the second press started
        // nothing. The last value, 0, is the reset.
        QCOMPARE(values.count(10), 1); // one build
        QCOMPARE(values.last(), 0);
        // Every value before the reset must rise, at least five of them, ending at 95.
        const QList<int> moving = values.mid(0, values.size() - 1);
        QVERIFY2(moving.size() >= 5, qPrintable(QString::number(moving.size())));
        QVERIFY(std::is_sorted(moving.begin(), moving.end()));
        QCOMPARE(moving.last(), 95);
        QVERIFY2(paints >= 3, qPrintable(QString::number(paints))); // repainted as it went
        QCOMPARE(StatementFixture::scalar("select count(*) from x_cwmxb"), QString("2505"));
    }

    // Builds twelve rows: each of three late moments crossed with four inputs.
    void lateInputOfABuildIsDropped_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("input");
        for (const char* moment : {"last step", "grid reload", "bar reset"})
            for (const char* input : {"click 查询统计", "Enter on 查询统计", "Esc", "click 返回"})
                QTest::addRow("%s, %s", moment, input) << QString(moment) << QString(input);
    }
    // What the clerk pressed while a build ran, but the window system hands over only after its last
    // progress step (while the header is written and the grid reloads), starts nothing: one build, and
    // the window stays open. The next press after the statement is shown builds again.
    void lateInputOfABuildIsDropped() {
        QFETCH(QString, moment);
        QFETCH(QString, input);
        // 1500 lines plus the fixture's 5 give the 1505 checked below.
        StatementFixture::manyLines(1500);
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        auto* build = control<QPushButton>(&window, QStringLiteral("BitBtn1"));
        auto* bar = control<QProgressBar>(&window, QStringLiteral("pgg1"));
        QList<int> values;
        connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });

        // Queued as the window system queues them: delivered when the program next takes its events.
        const auto post = [&] {
            if (input.startsWith(QStringLiteral("click"))) {
                QWidget* target = input.endsWith(QStringLiteral("返回"))
                                      ? control<QPushButton>(&window, QStringLiteral("BitBtn6"))
                                      : build;
                const QPointF at = QRectF(target->rect()).center();
                const QPointF global = target->mapToGlobal(at);
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        target,
                        new QMouseEvent(type, at, global, Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
            } else {
                const Qt::Key key = input == QStringLiteral("Esc") ? Qt::Key_Escape : Qt::Key_Return;
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(build, new QKeyEvent(type, key, Qt::NoModifier));
            }
        };
        bool posted = false;
        // Queues the input only the first time it is reached while the bar is above zero, so each
        // case posts exactly once.
        const auto postOnce = [&] {
            if (!posted && bar->value() > 0) {
                posted = true;
                post();
            }
        };
        // Picks when to post: on the bar's step to 95, on the statement query's reset as the grid
        // reloads, or on the bar's return to 0.
        if (moment == QStringLiteral("last step"))
            connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
                if (v == 95)
                    postOnce();
            });
        else if (moment == QStringLiteral("grid reload"))
            connect(&f->dm->qcwhzbd, &QAbstractItemModel::modelReset, this, postOnce);
        else
            connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
                // At the reset the bar reads 0, so postOnce's check would never pass. This branch
                // therefore sets posted itself.
                if (v == 0 && !posted) {
                    posted = true;
                    post();
                }
            });

        press(build);
        // Delivers the input still queued after the build returned, which must start nothing.
        QCoreApplication::processEvents(); // what was still queued
        QVERIFY(posted);
        QCOMPARE(values.count(10), 1); // one build
        QVERIFY(window.isVisible());
        QVERIFY(f->boxes.isEmpty());
        QCOMPARE(StatementFixture::scalar("select count(*) from x_cwmxb"), QString("1505"));

        // A press after the statement is shown builds again, so input is dropped only while a
        // build is in flight.
        press(build);
        QCOMPARE(values.count(10), 2);
    }

    // The receipt line has an empty amount and 30 paid. The editor must show the amount as empty,
    // not 0, and the write must keep it empty beside the new 35.50.
    void rowEditorKeepsAnEmptyAmountEmpty() {
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        press(control<QPushButton>(&window, QStringLiteral("BitBtn3")));
        control<QTabWidget>(&window, QStringLiteral("pgc"))->setCurrentIndex(1);
        // Puts the history cursor on the receipt line, so the editor opens on it.
        f->dm->qckmxcx.locate("spmc", "客户付款");
        // The editor is modal, so its checks run from a zero timer that fires inside the editor's
        // own event loop. Return closes the editor and lets trigger() return.
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<TFormxgcwdz*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(control<QLineEdit>(editor, QStringLiteral("Edit1"))->text(), QString());
            QCOMPARE(control<QLineEdit>(editor, QStringLiteral("Edit2"))->text(), QString("30"));
            control<QLineEdit>(editor, QStringLiteral("Edit2"))->setFocus();
            control<QLineEdit>(editor, QStringLiteral("Edit2"))->selectAll();
            QTest::keyClicks(control<QLineEdit>(editor, QStringLiteral("Edit2")), "35.5");
            QTest::keyClick(control<QLineEdit>(editor, QStringLiteral("Edit2")), Qt::Key_Return);
        });
        control<QAction>(&window, QStringLiteral("N1"))->trigger();
        QCOMPARE(StatementFixture::scalar("select je,yfkje from x_cwmxb_bak where spmc='客户付款'"),
                 QString("-|35.50"));
        // After the write, the cursor is still on the edited line.
        QCOMPARE(f->dm->qckmxcx.text("spmc"), QString("客户付款"));
    }

    // A customer name beyond the limit, pasted, is kept whole in its box and refused by 查询统计 with
    // the field's message; nothing is built.
    void longCustomerNameIsRefused_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("201") << 201;
        QTest::newRow("10 kB") << 10240;
    }
    void longCustomerNameIsRefused() {
        QFETCH(int, length);
        // The length is exact: 201 is one past the 200-character limit, while 10240 checks a far
        // larger paste.
        const QString name = QStringLiteral("甲") + QString(length - 1, QLatin1Char('x'));
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        window.show();
        auto* customer = control<ButtonEdit>(&window, QStringLiteral("Edit1"));
        customer->setFocus();
        QApplication::clipboard()->setText(name);
        // Pasting with Ctrl+V goes through the box's own input path, and the box must still keep
        // the whole name.
        QTest::keyClick(customer, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(customer->text(), name);
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        QCOMPARE(f->boxes, QStringList{"客户名称不能超过200个字"});
        // Neither the header table nor the lines table gets a row.
        QCOMPARE(StatementFixture::rows("select count(*) from x_cwhzb"), QStringList{"0"});
        QCOMPARE(StatementFixture::rows("select count(*) from x_cwmxb"), QStringList{"0"});
        QCOMPARE(customer->text(), name);
    }

    // A remark stored longer than the limit (by an earlier version or another tool) shows whole in the
    // row editor and is written back unchanged when left as it was; changed, it is refused.
    void rowEditorKeepsALongStoredRemark_data() {
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("one letter added") << true;
    }
    void rowEditorKeepsALongStoredRemark() {
        QFETCH(bool, touched);
        // 250 characters exceed the 200 named in the refusal message below.
        const QString remark = QString(250, QChar(0x957f));
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        press(control<QPushButton>(&window, QStringLiteral("BitBtn3")));
        // The remark is written straight into the saved line, so only the data holds the long
        // text.
        StatementFixture::exec("update x_cwmxb_bak set bzsm=? where spmc='客户付款'", {remark});
        control<QTabWidget>(&window, QStringLiteral("pgc"))->setCurrentIndex(1);
        f->dm->qckmxcx.locate("spmc", "客户付款");
        f->boxes.clear();
        QString shown;
        // shown is captured by reference. The timer runs before trigger() returns, so it is filled
        // in before the comparison.
        QTimer::singleShot(0, [&shown, touched] {
            auto* editor = qobject_cast<TFormxgcwdz*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            auto* box = control<QLineEdit>(editor, QStringLiteral("Edit4"));
            shown = box->text();
            box->setFocus();
            if (touched) {
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClicks(box, "x");
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        control<QAction>(&window, QStringLiteral("N1"))->trigger();
        QCOMPARE(shown, remark);
        QCOMPARE(f->boxes, touched ? QStringList{"备注不能超过200个字"} : QStringList{});
        // In both cases the stored remark is unchanged: untouched it is written back as it was,
        // and touched the save is refused.
        QCOMPARE(StatementFixture::scalar("select bzsm from x_cwmxb_bak where spmc='客户付款'"), remark);
    }

    void exportsTheStatementGrid() {
        QTemporaryDir dir;
        const QString file = dir.filePath("statement.xls");
        // Fixed callbacks replace the file chooser and folder opener, and they are cleared after
        // the export so later tests are unaffected.
        SetExportFileChooser([file] { return file; });
        SetExportFolderOpener([](const QString&) {});
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        press(control<QPushButton>(&window, QStringLiteral("BitBtn5")));
        SetExportFileChooser({});
        SetExportFolderOpener({});
        QCOMPARE(f->boxes.last(), QString("数据导出完毕！"));
        const QJsonArray sheet = XlsSheet::read(file);
        // Row 0 is the column header, so the grid's row 1, column 7 (the bill's 100) lands in
        // sheet row 2 as a number. The last row, row 5, is the total.
        QCOMPARE(sheet.size(), 6);
        QCOMPARE(XlsSheet::cell(sheet, 0, 0), XlsSheet::text("日期"));
        QCOMPARE(XlsSheet::cell(sheet, 0, 10), XlsSheet::text("备注说明"));
        QCOMPARE(XlsSheet::cell(sheet, 2, 7), XlsSheet::number(100));
        QCOMPARE(XlsSheet::cell(sheet, 5, 0), XlsSheet::text("总计"));
    }

    void deletesTheSavedStatementAfterTheQuestion() {
        TFormcwskgl window(*f->dm, *f->settings, f->session);
        control<ButtonEdit>(&window, QStringLiteral("Edit1"))->setText("甲");
        press(control<QPushButton>(&window, QStringLiteral("BitBtn1")));
        press(control<QPushButton>(&window, QStringLiteral("BitBtn3")));
        control<QTabWidget>(&window, QStringLiteral("pgc"))->setCurrentIndex(1);
        f->boxes.clear();
        // Declining the question leaves the saved header in place. Agreeing then removes the lines
        // and empties the history query.
        f->answer = false;
        press(control<QPushButton>(&window, QStringLiteral("BitBtn21")));
        QCOMPARE(StatementFixture::scalar("select count(*) from x_cwhzb_bak"), QString("1"));
        f->answer = true;
        press(control<QPushButton>(&window, QStringLiteral("BitBtn21")));
        QCOMPARE(f->boxes.last(), QString("数据删除成功！"));
        QCOMPARE(StatementFixture::scalar("select count(*) from x_cwmxb_bak"), QString("0"));
        QVERIFY(f->dm->qckhzcx.isEmpty());
    }
};

QTEST_MAIN(TestStatementWindow)
#include "tst_statement_gui.moc"
