// The page "单据明细查询" in the logged-in main window: the query on page switch and on its button,
// a bad day, the rights of its buttons, taking a saved bill into the bill entry, and the export.
#include "../app/XlsSheet.h"
#include "BillsFixture.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "PreviewPrint.h"
#include "app/DateField.h"
#include "app/dl.h"
#include "app/xls.h"
#include "bills/BillEntryPanel.h"
#include "bills/DetailQueryPanel.h"
#include "platform/grid/ListGrid.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/SafeApplication.h"
#include "shell/main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each test runs on a fresh fixture holding two saved bills and a main window logged in over it.
// init() builds both and cleanup() tears them down, so no test sees another's data, rights or
// export hooks.
class TestDetailQueryGui : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;
    // Built over f's data module and settings, so cleanup() resets it before f.
    std::unique_ptr<TFormmain> window;
    // Not owned: the panel is looked up by object name inside window and dangles once window is
    // reset.
    DetailQueryPanel* page = nullptr;

    // Odd status panels hold the values and even ones their captions, as panels 0 and 4 show in
    // pageSwitchRunsTheQuery; the three values come back in panel order 1, 3, 5.
    QStringList totals() const {
        return {page->statusPanelText(1), page->statusPanelText(3), page->statusPanelText(5)};
    }
    // One entry per line in qdjcx, not per bill: after the page switch the two-line bill
    // 20240507000001 appears twice among three rows.
    QStringList bills() {
        QStringList out;
        for (int row = 0; row < f->dm->qdjcx.recordCount(); ++row)
            out << f->dm->qdjcx.valueAt(row, QStringLiteral("djh")).toString();
        return out;
    }
    // Digits typed key by key, Chinese committed as an input method does.
    void retype(QLineEdit* box, const QString& text) {
        // Focus, select all and Delete empty the box through the keyboard, so the field sees an
        // edit as a clerk makes it rather than a setText.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // The first character alone picks the path: a date such as "2024-13-01" is typed key by
        // key, and a condition such as "三" arrives in one commit.
        if (text.front().unicode() < 128) {
            QTest::keyClicks(box, text);
            return;
        }
        // A commit string with no preedit inserts the whole text at once, with no key events, as
        // an input method does when composition ends.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase() {
        // Runs once for the whole class and fails the run if the fonts under MR_PROGRAM_DIR cannot
        // be added.
        QVERIFY(report::addPrintingFonts(qEnvironmentVariable("MR_PROGRAM_DIR") + "/fonts"));
    }

    void init() {
        f = std::make_unique<BillsFixture>();
        // Bill numbers read as the day without dashes plus these six digits. This bill is saved on
        // the default day and reads 20240507000001 with two lines; the next reads 20240407000002
        // with one line.
        BillsFixture::saveBill(QStringLiteral("000001"), {QStringLiteral("可乐"), QStringLiteral("雪碧")});
        BillsFixture::saveBill(QStringLiteral("000002"), {QStringLiteral("阿胶")},
                               QStringLiteral("2024-04-07"));
        // Inserted before login, so the page's payment combo is filled with it as item 1, after
        // "所有".
        BillsFixture::exec(QStringLiteral("insert into x_skfsb(skfs) values('现金')"));
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        // The main window is made active and waited for, so the key clicks and input-method events
        // of retype reach its widgets.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        page = control<DetailQueryPanel>(window.get(), QStringLiteral("DetailQueryPanel"));
        // Messages raised during login are dropped, so each test counts only the ones its own
        // steps cause.
        f->boxes.clear();
    }

    void cleanup() {
        // The export hooks are reset to empty functions, so a chooser set by one test never
        // answers in the next.
        SetExportFileChooser({});
        SetExportFolderOpener({});
        // Window first: it was built over f's data module and settings.
        window.reset();
        f.reset();
    }

    void pageSwitchRunsTheQuery() {
        // Before the page is ever shown, its day range already runs one month back to the
        // fixture's day. Ordering by number (rbb1) and payment "所有" are the defaults.
        QCOMPARE(control<DateField>(page, "Edit14")->text(), QStringLiteral("2024-04-07"));
        QCOMPARE(control<DateField>(page, "Edit15")->text(), QStringLiteral("2024-05-07"));
        QVERIFY(control<QRadioButton>(page, "rbb1")->isChecked());
        QCOMPARE(control<QComboBox>(page, "ComboBox7")->currentText(), QStringLiteral("所有"));
        QCOMPARE(control<QComboBox>(page, "ComboBox7")->itemText(1), QStringLiteral("现金"));
        // isVisibleTo(page) checks the button's own hidden state, whatever the tab shows; the
        // reprint button and btnfh2 stay hidden.
        QVERIFY(!control<QPushButton>(page, "BitBtn16")->isVisibleTo(page));
        QVERIFY(!control<QPushButton>(page, "btnfh2")->isVisibleTo(page));
        // Switching pg1 to TabSheet2 is what runs the query; no button is clicked.
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        // Both first and last day count.
        QCOMPARE(bills(), (QStringList{"20240407000002", "20240507000001", "20240507000001"}));
        // Three lines, with amount and amount after discount both 30; 阿胶's line is 10 of that, as
        // the export reads.
        QCOMPARE(totals(), (QStringList{"3", "30", "30"}));
        QCOMPARE(page->statusPanelText(0), QStringLiteral("总数量"));
        QCOMPARE(page->statusPanelText(4), QStringLiteral("折扣后总金额"));
        // 17 columns: the 16 titles exported plus the row-number column the export leaves out.
        QCOMPARE(control<ListGrid>(page, "DBGrid2")->model()->columnCount(), 17);
        QVERIFY(f->boxes.isEmpty());
    }

    void badDayKeepsTheList() {
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        // Month 13 cannot be parsed, so the query button shows one message naming the text and
        // leaves the earlier result alone.
        retype(control<DateField>(page, "Edit14"), QStringLiteral("2024-13-01"));
        click(control<QPushButton>(page, "BitBtn14"));
        QCOMPARE(f->boxes.size(), 1);
        QVERIFY(f->boxes.first().contains(QStringLiteral("2024-13-01")));
        // Still the three rows and totals of the page-switch query: a bad day neither clears nor
        // reruns the list.
        QCOMPARE(bills().size(), 3);
        QCOMPARE(totals(), (QStringList{"3", "30", "30"}));

        // Conditions typed, the order by goods, no match gives "0".
        retype(control<DateField>(page, "Edit14"), QStringLiteral("2024-5-7"));
        // With the start day 2024-05-07, typed without leading zeros, only bill 20240507000001's
        // two lines remain; rbb2 orders by goods, so 可乐 comes first.
        QTest::mouseClick(control<QRadioButton>(page, "rbb2"), Qt::LeftButton);
        click(control<QPushButton>(page, "BitBtn14"));
        QCOMPARE(bills().size(), 2);
        QCOMPARE(f->dm->qdjcx.text(QStringLiteral("spmc")), QStringLiteral("可乐"));
        // The Edit12 condition "三" matches none of these lines, and the totals show "0" rather
        // than blank.
        retype(control<QLineEdit>(page, "Edit12"), QStringLiteral("三"));
        click(control<QPushButton>(page, "BitBtn14"));
        QVERIFY(bills().isEmpty());
        QCOMPARE(totals(), (QStringList{"0", "0", "0"}));
    }

    void queryOnlyOperatorIsRefusedChangeAndExport() {
        // With only the query right, opening the page still works; changing a bill and exporting
        // do not.
        window->session().rights = QStringList{QStringLiteral("查询")};
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        QCOMPARE(bills().size(), 3);
        QVERIFY(f->boxes.isEmpty());
        bool asked = false;
        SetExportFileChooser([&asked] {
            asked = true;
            return QString();
        });
        // Export and change each answer with one refusal. The file chooser is never asked, the tab
        // stays on TabSheet2 and no line is copied into x_djmxlsb.
        click(control<QPushButton>(page, "BitBtn17"));
        click(control<QPushButton>(page, "BitBtn15"));
        QCOMPARE(f->boxes, (QStringList{"您没有此权限！", "您没有此权限！"}));
        QVERIFY(!asked);
        QCOMPARE(control<QTabWidget>(window.get(), QStringLiteral("pg1"))->currentWidget(),
                 control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        QCOMPARE(f->count(QStringLiteral("x_djmxlsb")), 0);

        // With no rights at all, even the query is refused on page switch.
        window->session().rights.clear();
        f->boxes.clear();
        // Switching away first makes the return to TabSheet2 a real page change, since QTabWidget
        // signals only when the current page differs.
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet1")));
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        QCOMPARE(f->boxes, QStringList{"您没有此权限！"});
    }

    void changeTakesTheBillWithItsHeader_data() {
        // Runs once with the bill's header row in x_djhzb and once with it deleted.
        QTest::addColumn<bool>("header");
        QTest::newRow("saved header") << true;
        QTest::newRow("no header") << false;
    }
    void changeTakesTheBillWithItsHeader() {
        QFETCH(bool, header);
        // Only the header row is deleted; the bill's lines stay.
        if (!header)
            BillsFixture::exec(QStringLiteral("delete from x_djhzb where djh='20240507000001'"));
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        // The rows are 0002, 0001, 0001, so row 2 is the second line of bill 20240507000001;
        // taking it brings the whole bill, both lines.
        f->dm->qdjcx.setCurrentRow(2);
        // BitBtn15 takes the bill over with no message and turns the window to the bill entry tab,
        // TabSheet1.
        click(control<QPushButton>(page, "BitBtn15"));
        QVERIFY(f->boxes.isEmpty());
        BillEntryPanel* entry = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        QCOMPARE(control<QTabWidget>(window.get(), QStringLiteral("pg1"))->currentWidget(),
                 control<QWidget>(window.get(), QStringLiteral("TabSheet1")));
        QCOMPARE(control<QLineEdit>(entry, "Edit2")->text(), QStringLiteral("20240507000001"));
        QCOMPARE(BillsFixture::rows(QStringLiteral("select djh, spmc from x_djmxlsb order by iid")),
                 (QStringList{"20240507000001/可乐", "20240507000001/雪碧"}));
        // These fields match with or without the header row, so they do not depend on x_djhzb.
        QCOMPARE(control<ButtonEdit>(entry, "Edit3")->text(), QStringLiteral("张三"));
        QVERIFY(control<QCheckBox>(entry, "cbb2")->isChecked());
        QCOMPARE(control<QLineEdit>(entry, "Edit33")->text(), QStringLiteral("007"));
        QCOMPARE(control<QComboBox>(entry, "ComboBox2")->currentText(), QStringLiteral("收银甲"));
        // 20 is the bill's amount: the 30 of all three lines less the 10 of 阿胶's line.
        QCOMPARE(entry->statusPanelText(5), QStringLiteral("20"));
        const QStringList boxes{control<QComboBox>(entry, "ComboBox4")->currentText(),
                                control<QComboBox>(entry, "ComboBox5")->currentText(),
                                control<QLineEdit>(entry, "Edit37")->text(),
                                control<QLineEdit>(entry, "Edit38")->text(),
                                control<ButtonEdit>(entry, "ebzsm")->text(),
                                control<QComboBox>(entry, "cbzh")->currentText()};
        // Without a header the six fields fall back to empty texts, "0" amounts and 现金, the only
        // payment method inserted in init().
        if (header)
            QCOMPARE(boxes, (QStringList{"业务乙", "微信", "100", "80", "加急", "8号"}));
        else
            QCOMPARE(boxes, (QStringList{"", "现金", "0", "0", "", ""}));
    }

    void reprintShowsTheBillAsSaved() {
        const QString folder = f->db->folder();
        // The report layouts are linked into the database folder, where the reprint looks them up.
        QVERIFY(QFile::link(qEnvironmentVariable("MR_PROGRAM_DIR") + "/report", folder + "/report"));
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        // Row 1 is bill 20240507000001.
        f->dm->qdjcx.setCurrentRow(1);
        // Printed from the preview into a PDF, which keeps the job's name as its title.
        const QString pdf = folder + "/printed.pdf";
        // Printing goes into pdf; the next preview that opens is printed from, and its page count
        // is recorded.
        const PrintIntoPdf printing(pdf);
        int pages = -1;
        printFromNextPreview(this,
                             [&pages](report::ReportPreview* preview) { pages = preview->pageCount(); });
        control<QPushButton>(page, "BitBtn16")->click(); // hidden: the operator never reaches it
        // One question naming the bill; the fixture's default answer lets the reprint go on.
        QCOMPARE(f->boxes, QStringList{"询问|您确定要重打印打单号为：20240507000001单据吗？"});
        QCOMPARE(pages, 1);
        QCOMPARE(pdfTitle(pdf), QStringLiteral("销售单 20240507000001")); // the job is named by the bill
        // The print buffers hold the bill as saved: two lines in tb_mxb and one customer row whose
        // table number carries the "桌号:" prefix.
        QCOMPARE(f->count(QStringLiteral("tb_mxb")), 2);
        QCOMPARE(BillsFixture::rows(QStringLiteral("select skfs, zbh from tb_khb")),
                 QStringList{"微信/桌号:8号"});
        // Nothing saved or started on the bill page.
        QCOMPARE(f->count(QStringLiteral("x_djhzb")), 2);
        QCOMPARE(f->count(QStringLiteral("x_djmxlsb")), 0);

        // No to the question: nothing happens.
        BillsFixture::exec(QStringLiteral("delete from tb_mxb"));
        // Answering no gives the question alone, and tb_mxb, emptied just before, stays empty.
        f->answer = false;
        f->boxes.clear();
        control<QPushButton>(page, "BitBtn16")->click();
        QCOMPARE(f->boxes.size(), 1);
        QCOMPARE(f->count(QStringLiteral("tb_mxb")), 0);
    }

    // A damaged layout stops the reprint with its name; nothing is written to the print buffers.
    void reprintNamesADamagedLayout() {
        const QString folder = f->db->folder();
        // A layout with an empty band list is written where the reprint reads sdg4.rmf; no report
        // folder is linked in here.
        QVERIFY(QDir(folder).mkdir("report"));
        QFile layout(folder + "/report/sdg4.rmf");
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write(R"({"bands":[]})");
        layout.close();
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        f->boxes.clear();
        control<QPushButton>(page, "BitBtn16")->click();
        // Two messages, the second naming the damage and the layout's path; QVERIFY2 prints that
        // text if it does not match.
        QCOMPARE(f->boxes.size(), 2);
        QVERIFY2(f->boxes[1].contains("报表模板文件已损坏") && f->boxes[1].contains("report/sdg4.rmf"),
                 qPrintable(f->boxes[1]));
        // Nothing reaches tb_mxb when the layout cannot be used.
        QCOMPARE(f->count(QStringLiteral("tb_mxb")), 0);
    }

    void exportReadsBack() {
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet2")));
        QTemporaryDir dir;
        // The path lies in a temporary folder removed after the test. The chooser returns it and
        // the opener does nothing, so no dialog or file browser opens.
        const QString file = dir.filePath(QStringLiteral("明细.xls"));
        SetExportFileChooser([file] { return file; });
        SetExportFolderOpener([](const QString&) {});
        click(control<QPushButton>(page, "BitBtn17"));
        QCOMPARE(f->boxes, QStringList{"数据导出完毕！"});
        const QJsonArray sheet = XlsSheet::read(file);
        // Four rows: the title row and the three lines.
        QCOMPARE(sheet.size(), 4);
        const QStringList titles{"自动单据号",      "客户名称", "客户电话", "桌号",   "商品名称",
                                 "商品编号/助记符", "数量",     "单位",     "单价",   "金额",
                                 "折后单价",        "折后金额", "日期",     "收银员", "收款方式",
                                 "手工单号"};
        // The row-number column is left out; every other column keeps its place.
        QCOMPARE(XlsSheet::cell(sheet, 0, 0), XlsSheet::empty());
        // Titles start in column 1; column 0 stays empty.
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(XlsSheet::cell(sheet, 0, column + 1), XlsSheet::text(titles[column]));
        QCOMPARE(XlsSheet::cell(sheet, 1, 1), XlsSheet::text("20240407000002"));
        QCOMPARE(XlsSheet::cell(sheet, 1, 5), XlsSheet::text("阿胶"));
        // Column 10 is 金额 (title index 9 plus one), holding 阿胶's amount as a number, not text.
        QCOMPARE(XlsSheet::cell(sheet, 1, 10), XlsSheet::number(10));
        // Column 16 (手工单号) of the third line holds "007" as text, so its leading zeros survive.
        QCOMPARE(XlsSheet::cell(sheet, 3, 16), XlsSheet::text("007"));
    }
};

int main(int argc, char** argv) {
    // The test object runs under a SafeApplication rather than through QTEST_MAIN; qExec gets the
    // command line, so test functions and options can be chosen.
    SafeApplication app(argc, argv);
    TestDetailQueryGui test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_detailquery_gui.moc"
