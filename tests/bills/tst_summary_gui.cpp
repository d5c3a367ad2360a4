// The pages "单据汇总" and "销售分析" driven through their controls: queries, clicks on a bill, bad
// days, switching the analysis list, the rights and the exports read back.
#include "../app/XlsSheet.h"
#include "Controls.h"
#include "SummaryFixture.h"
#include "app/DateField.h"
#include "app/xls.h"
#include "bills/SalesAnalysisPanel.h"
#include "bills/SummaryPanel.h"
#include "bills/TotalsStatusBar.h"
#include "platform/grid/ListGrid.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Reads one field of every record as text, in record order, so a whole column can be checked
// against a list with one QCOMPARE; an empty data set gives an empty list.
QStringList column(SqlDataSet& ds, const QString& field) {
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, field).toString();
    return out;
}

// Reads the first six panels of the status bar in order; totalsBar builds the expected six in that
// same order.
QStringList panels(const TotalsStatusBar* bar) {
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << bar->panelText(i);
    return out;
}

// Each total's label is followed by its value, so totalsBar("10", "71.5", "66.5") gives six
// strings that panels() must match in order.
QStringList totalsBar(const QString& quantity, const QString& amount, const QString& discounted) {
    return {"总数量", quantity, "总金额", amount, "折扣后总金额", discounted};
}

// Replaces the text by keystrokes instead of setText, so whatever the field does on key input runs
// as it does for a clerk; select-all then Delete clears the old text first.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // ASCII characters have key codes and go as key clicks; a character such as 三 has none, so
        // it is sent as a text-only key event with Qt::Key_unknown.
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else // as an input method delivers it
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A press of Enter on the focused button, as a clerk tabbing to it does.
void press(QPushButton* button) {
    // The focus must move first, or the Return key would go to whichever widget held it before.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

// Row 0 of a sheet read back by XlsSheet holds the column titles; data rows start at 1.
QJsonArray titles(const QJsonArray& sheet) {
    return sheet.at(0).toArray();
}

} // namespace

// Every test gets a new fixture and window from init. Both panels are built on the fixture's data
// module, settings and session, so a test can change the session's rights after the panels exist
// and check how a press reacts.
class TestSummaryGui : public QObject {
    Q_OBJECT
    std::unique_ptr<SummaryFixture> f;
    // Owns both panels as children; summary and analysis only point into it and are not deleted on
    // their own.
    std::unique_ptr<QWidget> window;
    BillSummaryPanel* summary = nullptr;
    SalesAnalysisPanel* analysis = nullptr;
    // The path the export chooser hook returns, inside the fixture's database folder; whether this
    // file exists tells a test whether an export wrote anything.
    QString exportFile;

    // Clears the collected messages, presses the export button and returns the path only if the
    // file now exists, so an empty result means nothing was written. Callers remove the file
    // between two exports; otherwise the first file would make the second look written.
    QString exported(QPushButton* button) {
        f->boxes.clear();
        press(button);
        return QFile::exists(exportFile) ? exportFile : QString();
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<SummaryFixture>();
        // Every test starts with the right "所有", so queries and exports are allowed; rights()
        // narrows the list later in its own test.
        f->session.rights = QStringList{"所有"};
        f->addSampleBills();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        summary = new BillSummaryPanel(*f->dm, *f->settings, f->session, window.get());
        analysis = new SalesAnalysisPanel(*f->dm, *f->settings, f->session, window.get());
        layout->addWidget(summary);
        layout->addWidget(analysis);
        // The payment box gets the two methods; summaryQueryAndClick expects "所有" to be current
        // after this.
        summary->fillPayMethods({"微信", "现金"});
        // The summary's default range reaches 8 May, so a first query lists all seven sample
        // bills: 7 records and totals 10/71.5/66.5, the same as the rules test with no conditions.
        summary->setDefaults("2024-04-07", "2024-05-08");
        analysis->setDefaults("2024-04-07", "2024-05-07");
        window->show();
        // The window must be exposed before the grid visibility checks and the mouse clicks on
        // grid cells can land.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        exportFile = f->db->folder() + QStringLiteral("/导出.xls");
        // The chooser hook always returns exportFile and the folder opener does nothing, so an
        // export runs without a dialog; cleanup sets both hooks back to empty.
        SetExportFileChooser([this] { return exportFile; });
        SetExportFolderOpener([](const QString&) {});
    }

    void cleanup() {
        SetExportFileChooser({});
        SetExportFolderOpener({});
        // The window goes first, and both panels with it, before the fixture whose data module and
        // session they were built on.
        window.reset();
        f.reset();
    }

    // "所有" is chosen at first; the query lists the headers, shows their totals and the first bill's lines;
    // a click shows another bill's lines and leaves the totals.
    void summaryQueryAndClick() {
        QCOMPARE(control<QComboBox>(summary, "ComboBox8")->currentText(), QStringLiteral("所有"));
        press(control<QPushButton>(summary, "BitBtn20"));
        // f->boxes collects the messages shown; an empty list means the query showed none.
        QCOMPARE(f->boxes, QStringList{});
        QCOMPARE(f->dm->qdjhz.recordCount(), 7);
        QCOMPARE(panels(control<TotalsStatusBar>(summary, "sb3")), totalsBar("10", "71.5", "66.5"));
        QCOMPARE(control<ListGrid>(summary, "DBGrid4")->model()->rowCount(),
                 0); // the first bill, of 30 April, has no lines

        // The row is found by its djh value instead of by position. A click on column 1 of that
        // row in the header grid makes the lines grid follow that bill.
        const int row = column(f->dm->qdjhz, "djh").indexOf("20240501000001");
        const QRect cell = control<ListGrid>(summary, "DBGrid3")
                               ->visualRect(control<ListGrid>(summary, "DBGrid3")->model()->index(row, 1));
        QTest::mouseClick(control<ListGrid>(summary, "DBGrid3")->viewport(), Qt::LeftButton, {},
                          cell.center());
        // The lines data set now holds that bill's two lines. The totals come from the headers, so
        // they stay the same after the click.
        QCOMPARE(column(f->dm->qhzmx, "spmc"), (QStringList{"可乐", "啤酒"}));
        QCOMPARE(control<ListGrid>(summary, "DBGrid4")->model()->rowCount(), 2);
        QCOMPARE(panels(control<TotalsStatusBar>(summary, "sb3")), totalsBar("10", "71.5", "66.5"));

        // "zs" and 现金 together leave one bill. Its two lines show at once because it is first, and
        // the totals drop to 2/20/18.
        retype(control<QLineEdit>(summary, "Edit17"), "zs");
        control<QComboBox>(summary, "ComboBox8")->setCurrentText("现金");
        press(control<QPushButton>(summary, "BitBtn20"));
        QCOMPARE(column(f->dm->qdjhz, "djh"), QStringList{"20240501000001"});
        QCOMPARE(control<ListGrid>(summary, "DBGrid4")->model()->rowCount(), 2);
        QCOMPARE(panels(control<TotalsStatusBar>(summary, "sb3")), totalsBar("2", "20", "18"));

        // The list is rebuilt as "所有" at index 0 plus the two methods given, 3 entries in all, and
        // the selection goes back to "所有" even though 现金 was chosen before.
        summary->resetPayMethods({"现金", "支付宝"}); // a new bill was started
        QCOMPARE(control<QComboBox>(summary, "ComboBox8")->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(summary, "ComboBox8")->currentText(), QStringLiteral("所有"));
        QCOMPARE(control<QComboBox>(summary, "ComboBox8")->count(), 3);
    }

    void summaryNoMatch() {
        // A first query fills both grids. Then "三", which starts no name or initials, finds
        // nothing: both grids empty and every total becomes 0.
        press(control<QPushButton>(summary, "BitBtn20"));
        retype(control<QLineEdit>(summary, "Edit17"), "三");
        press(control<QPushButton>(summary, "BitBtn20"));
        QCOMPARE(control<ListGrid>(summary, "DBGrid3")->model()->rowCount(), 0);
        QCOMPARE(control<ListGrid>(summary, "DBGrid4")->model()->rowCount(), 0);
        QCOMPARE(panels(control<TotalsStatusBar>(summary, "sb3")), totalsBar("0", "0", "0"));
    }

    // A day that is not a date: its message, and the list, lines and totals of the last query stay.
    void summaryBadDate() {
        // The "zs" query first leaves two bills with totals 3/25/23; these must survive the
        // refused query.
        retype(control<QLineEdit>(summary, "Edit17"), "zs");
        press(control<QPushButton>(summary, "BitBtn20"));
        // Month 13 makes the from-day not a date. The messages are cleared just before the press,
        // so only this query's message is checked.
        retype(control<DateField>(summary, "Edit19"), "2024-13-01");
        f->boxes.clear();
        press(control<QPushButton>(summary, "BitBtn20"));
        QCOMPARE(f->boxes, QStringList{"'2024-13-01'不是有效的日期"});
        QCOMPARE(column(f->dm->qdjhz, "djh"), (QStringList{"20240501000001", "20240508000001"}));
        QCOMPARE(control<ListGrid>(summary, "DBGrid4")->model()->rowCount(), 2);
        QCOMPARE(panels(control<TotalsStatusBar>(summary, "sb3")), totalsBar("3", "25", "23"));
    }

    // Each row makes the from-day bad in its own way while the to-day stays valid; each kind gets
    // its own message.
    void analysisRefusesDays_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "2024-05-07"
                               << "日期不能为空！";
        QTest::newRow("no such day") << "2024-02-30"
                                     << "2024-05-07"
                                     << "日期格式不对！";
    }

    // A refused range changes nothing: the last list and totals stay.
    void analysisRefusesDays() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        // A first query with the default days lists three goods rows: 可乐 appears twice because its
        // two models each get a row, and 啤酒 has an empty model.
        press(control<QPushButton>(analysis, "BitBtn32"));
        QCOMPARE(column(f->dm->qfx, "spmc"), (QStringList{"可乐", "可乐", "啤酒"}));
        QCOMPARE(column(f->dm->qfx, "xhgg"), (QStringList{"2L", "500ml", ""}));
        retype(control<DateField>(analysis, "Edit34"), from);
        retype(control<DateField>(analysis, "Edit35"), to);
        f->boxes.clear();
        press(control<QPushButton>(analysis, "BitBtn32"));
        // Exactly one message, the one for this kind of bad day, and no other.
        QCOMPARE(f->boxes, QStringList{message});
        QCOMPARE(column(f->dm->qfx, "spmc"), (QStringList{"可乐", "可乐", "啤酒"}));
        // The totals of the first query stay.
        QCOMPARE(panels(control<TotalsStatusBar>(analysis, "sb4")), totalsBar("3", "30.5", "28.5"));
    }

    // Per goods at start; "按客户" shows the customer list, empties it and keeps the totals.
    void analysisSwitchesLists() {
        // rb2 is checked at start, so grid DBGrid9 shows and DBGrid8 is hidden.
        QVERIFY(control<QRadioButton>(analysis, "rb2")->isChecked());
        QVERIFY(control<ListGrid>(analysis, "DBGrid9")->isVisible());
        QVERIFY(!control<ListGrid>(analysis, "DBGrid8")->isVisible());
        press(control<QPushButton>(analysis, "BitBtn32"));
        QCOMPARE(control<ListGrid>(analysis, "DBGrid9")->model()->rowCount(), 3);
        // Clicking rb1 swaps the grids and closes qfx. Both lists share that one data set, so the
        // old goods rows cannot show under the customer columns. The status bar keeps its last
        // totals.
        QTest::mouseClick(control<QRadioButton>(analysis, "rb1"), Qt::LeftButton);
        QVERIFY(control<ListGrid>(analysis, "DBGrid8")->isVisible());
        QVERIFY(!control<ListGrid>(analysis, "DBGrid9")->isVisible());
        QVERIFY(!f->dm->qfx.isOpen());
        QCOMPARE(panels(control<TotalsStatusBar>(analysis, "sb4")), totalsBar("3", "30.5", "28.5"));
        press(control<QPushButton>(analysis, "BitBtn32"));
        // A new query fills qfx with customers in pinyin order, 李四 (li) before 张三 (zhang).
        QCOMPARE(column(f->dm->qfx, "khmc"), (QStringList{"李四", "张三"}));
        // Checking rb2 in code swaps back and closes qfx again, just as the click did.
        control<QRadioButton>(analysis, "rb2")->setChecked(true);
        QVERIFY(control<ListGrid>(analysis, "DBGrid9")->isVisible());
        QVERIFY(!f->dm->qfx.isOpen());
    }

    // Under 查询 both queries run but all three exports are refused. Under 明细汇总及导出 alone the header
    // export runs and both queries are refused.
    void rights_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refused");
        const QStringList query{"查询"};
        QTest::newRow("query: summary") << query << "BitBtn20" << false;
        QTest::newRow("query: analysis") << query << "BitBtn32" << false;
        QTest::newRow("query: header export") << query << "BitBtn23" << true;
        QTest::newRow("query: lines export") << query << "BitBtn68" << true;
        QTest::newRow("query: analysis export") << query << "BitBtn33" << true;
        QTest::newRow("export only: summary") << QStringList{"明细汇总及导出"} << "BitBtn20" << true;
        QTest::newRow("export only: analysis") << QStringList{"明细汇总及导出"} << "BitBtn32" << true;
        QTest::newRow("export only: header export") << QStringList{"明细汇总及导出"} << "BitBtn23" << false;
    }

    // Queries need 查询, exports 明细汇总及导出.
    void rights() {
        QFETCH(QStringList, rights);
        QFETCH(QString, button);
        QFETCH(bool, refused);
        // Both queries run first under 所有, so every export has an open list to write; a refusal
        // then comes only from the rights set below.
        press(control<QPushButton>(summary, "BitBtn20"));
        press(control<QPushButton>(analysis, "BitBtn32"));
        // The rights change on the shared session after the panels were built, so the check must
        // happen at the moment of the press.
        f->session.rights = rights;
        // Closing the data set of the query under test makes isOpen after the press show whether
        // the query ran.
        if (button == "BitBtn20")
            f->dm->qdjhz.close();
        if (button == "BitBtn32")
            f->dm->qfx.close();
        // The button is looked up in the whole window because it may belong to either panel.
        auto* b = window->findChild<QPushButton*>(button);
        QVERIFY(b);
        f->boxes.clear();
        press(b);
        // A refusal shows "您没有此权限！". A query is judged by its data set being open, an export by
        // its file existing.
        QCOMPARE(f->boxes.contains("您没有此权限！"), refused);
        if (button == "BitBtn20")
            QCOMPARE(f->dm->qdjhz.isOpen(), !refused);
        else if (button == "BitBtn32")
            QCOMPARE(f->dm->qfx.isOpen(), !refused);
        else
            QCOMPARE(QFile::exists(exportFile), !refused);
    }

    // The header list without its row numbers, the lines without the bill number.
    void summaryExports() {
        press(control<QPushButton>(summary, "BitBtn20"));
        QVERIFY(!exported(control<QPushButton>(summary, "BitBtn23")).isEmpty());
        // A finished export reports itself with a single message.
        QCOMPARE(f->boxes, QStringList{"数据导出完毕！"});
        QJsonArray sheet = XlsSheet::read(exportFile);
        // Eight rows: the title row and the seven headers.
        QCOMPARE(sheet.size(), 8);
        // The leading column's title is empty. After it come the header fields, with 自动单据号 first.
        QCOMPARE(
            titles(sheet),
            (QJsonArray{XlsSheet::empty(), XlsSheet::text("自动单据号"), XlsSheet::text("客户名称"),
                        XlsSheet::text("客户电话"), XlsSheet::text("桌号"), XlsSheet::text("数量"),
                        XlsSheet::text("金额"), XlsSheet::text("折后金额"), XlsSheet::text("收款方式"),
                        XlsSheet::text("实收金额"), XlsSheet::text("找零金额"), XlsSheet::text("日期"),
                        XlsSheet::text("收银员"), XlsSheet::text("手工单号"), XlsSheet::text("备注说明")}));
        // Row 1 is the first bill, of 30 April. In row 2 (张三's bill), column 6 (金额) holds 20 as a
        // number cell, not text.
        QCOMPARE(XlsSheet::cell(sheet, 1, 1), XlsSheet::text("20240430000001"));
        QCOMPARE(XlsSheet::cell(sheet, 2, 2), XlsSheet::text("张三"));
        QCOMPARE(XlsSheet::cell(sheet, 2, 6), XlsSheet::number(20));

        // Removing the first file lets exported() prove that the lines export wrote a new one.
        QFile::remove(exportFile);
        const int row = column(f->dm->qdjhz, "djh").indexOf("20240501000001");
        const QRect cell = control<ListGrid>(summary, "DBGrid3")
                               ->visualRect(control<ListGrid>(summary, "DBGrid3")->model()->index(row, 1));
        QTest::mouseClick(control<ListGrid>(summary, "DBGrid3")->viewport(), Qt::LeftButton, {},
                          cell.center());
        QVERIFY(!exported(control<QPushButton>(summary, "BitBtn68")).isEmpty());
        sheet = XlsSheet::read(exportFile);
        // Three rows: the titles and the two lines of the clicked bill.
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(
            titles(sheet),
            (QJsonArray{XlsSheet::empty(), XlsSheet::text("客户名称"), XlsSheet::text("客户电话"),
                        XlsSheet::text("商品名称"), XlsSheet::text("商品编号/助记符"), XlsSheet::text("桌号"),
                        XlsSheet::text("数量"), XlsSheet::text("单位"), XlsSheet::text("单价"),
                        XlsSheet::text("金额"), XlsSheet::text("折后单价"), XlsSheet::text("折扣后金额"),
                        XlsSheet::text("日期"), XlsSheet::text("收银员")}));
        // Column 3 is 商品名称; the lines come in the order the grid showed them, 可乐 then 啤酒.
        QCOMPARE(XlsSheet::cell(sheet, 1, 3), XlsSheet::text("可乐"));
        QCOMPARE(XlsSheet::cell(sheet, 2, 3), XlsSheet::text("啤酒"));
    }

    // Every column of the list shown, the goods list with its model.
    void analysisExports() {
        press(control<QPushButton>(analysis, "BitBtn32"));
        QVERIFY(!exported(control<QPushButton>(analysis, "BitBtn33")).isEmpty());
        QJsonArray sheet = XlsSheet::read(exportFile);
        // The titles are the goods grid's five columns, with no empty leading column, unlike the
        // summary exports.
        QCOMPARE(titles(sheet),
                 (QJsonArray{XlsSheet::text("商品名称"), XlsSheet::text("型号规格"), XlsSheet::text("总数量"),
                             XlsSheet::text("总金额"), XlsSheet::text("折扣后总金额")}));
        // Row 2 is the second goods row, 可乐 500ml, as listed by the first query; its quantity and
        // amounts are number cells.
        QCOMPARE(sheet.at(2).toArray(),
                 (QJsonArray{XlsSheet::text("可乐"), XlsSheet::text("500ml"), XlsSheet::number(1),
                             XlsSheet::number(10), XlsSheet::number(9)}));
        QFile::remove(exportFile);
        // Switching to customers closes qfx, so the next export must write nothing.
        control<QRadioButton>(analysis, "rb1")->setChecked(true);
        QVERIFY(exported(control<QPushButton>(analysis, "BitBtn33"))
                    .isEmpty()); // the list is closed until the next query
        press(control<QPushButton>(analysis, "BitBtn32"));
        QVERIFY(!exported(control<QPushButton>(analysis, "BitBtn33")).isEmpty());
        sheet = XlsSheet::read(exportFile);
        // The customer sheet has the titles and two customers. 李四 comes first in pinyin order,
        // with amount 10.5 both before and after discount.
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(titles(sheet), (QJsonArray{XlsSheet::text("客户名称"), XlsSheet::text("总数量"),
                                            XlsSheet::text("总金额"), XlsSheet::text("折扣后总金额")}));
        QCOMPARE(sheet.at(1).toArray(), (QJsonArray{XlsSheet::text("李四"), XlsSheet::number(1),
                                                    XlsSheet::number(10.5), XlsSheet::number(10.5)}));
    }
};

// QTEST_MAIN creates the full application object that the shown widgets need.
QTEST_MAIN(TestSummaryGui)
#include "tst_summary_gui.moc"
