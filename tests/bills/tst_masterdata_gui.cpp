// The customers, goods, payment methods and table numbers boxes driven through their controls in the
// logged-in main window, the edit and condition dialogs answered with the keys a clerk presses.
#include "../app/XlsSheet.h"
#include "Controls.h"
#include "DialogPoll.h"
#include "MainWindowLogin.h"
#include "MasterDataFixture.h"
#include "app/dl.h"
#include "app/dyzl.h"
#include "app/xls.h"
#include "bills/BillEntryPanel.h"
#include "bills/DetailQueryPanel.h"
#include "bills/ListSettingBoxes.h"
#include "bills/MasterDataBoxes.h"
#include "bills/SummaryPanel.h"
#include "bills/cxtj.h"
#include "bills/khcxtj.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/xgdj.h"
#include "bills/xgkh.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/ListGrid.h"
#include "shell/main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Types the text key by key; characters beyond ASCII arrive as an input method would deliver them.
void type(QWidget* w, const QString& text) {
    // Each character goes alone: ASCII as a click on its key, anything else as a key event with no
    // key code carrying only the text. A field's key filter thus sees every character of "2a.5元"
    // one by one.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// Each test logs into a fresh main window over a fresh fixture and shows the four master data
// boxes, which the window hides on its own. cleanup stops dialog polls before dropping the window,
// then the fixture.
class TestMasterDataGui : public QObject {
    Q_OBJECT
    std::unique_ptr<MasterDataFixture> f;
    // Built over f's data module and settings; reset before f.
    std::unique_ptr<TFormmain> window;
    // Found by object name inside window; not owned and invalid after cleanup.
    CustomersBox* customers = nullptr;
    GoodsBox* goods = nullptr;

    // Setting pg1's current page loads that page's lists. Messages from the loading are cleared,
    // so a test counts only what its own clicks raise.
    void openPage(QWidget* page) {
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))->setCurrentWidget(page);
        f->boxes.clear();
    }

    // Clicks the centre of the row's cell in column 1, not column 0; visualRect is invalid when
    // the index does not exist, which the QVERIFY reports.
    void clickRow(ListGrid* grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Only the rights given in the rights list pass.
    void grantOnly(const QStringList& rights) { window->session().rights = rights; }

    // Reads field from each of the recordCount rows, in dataset order.
    static QStringList names(SqlDataSet& ds, const QString& field) {
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, field).toString();
        return out;
    }

    // All item texts of the combo in their order; the edit text is not among them.
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<MasterDataFixture>();
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        // The login dialog was the last active window; the main window takes the keys from here on.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        customers = control<CustomersBox>(window.get(), QStringLiteral("GroupBox7"));
        goods = control<GoodsBox>(window.get(), QStringLiteral("GroupBox8"));
        // Hidden in the delivered configuration; shown here so keys and clicks reach them.
        customers->setVisible(true);
        goods->setVisible(true);
        auto* paymentMethods = control<PaymentMethodsBox>(window.get(), QStringLiteral("GroupBox13"));
        paymentMethods->setVisible(true);
        auto* tableNumbers = control<TableNumbersBox>(window.get(), QStringLiteral("GroupBox24"));
        tableNumbers->setVisible(true);
        // Messages from login and from showing the boxes are dropped.
        f->boxes.clear();
    }

    void cleanup() {
        // Polls set by onDialog are stopped first, so none outlives the window it looks into.
        stopDialogPolls(this);
        SetExportFileChooser({});
        SetExportFolderOpener({});
        window.reset();
        f.reset();
    }

    void boxesAreHiddenAndPagesLoadThem() {
        // A window constructed without login and never shown: all four boxes start hidden.
        auto fresh = std::make_unique<TFormmain>(*f->dm, *f->settings);
        QVERIFY(control<CustomersBox>(fresh.get(), QStringLiteral("GroupBox7"))->isHidden());
        QVERIFY(control<GoodsBox>(fresh.get(), QStringLiteral("GroupBox8"))->isHidden());
        QVERIFY(control<PaymentMethodsBox>(fresh.get(), QStringLiteral("GroupBox13"))->isHidden());
        QVERIFY(control<TableNumbersBox>(fresh.get(), QStringLiteral("GroupBox24"))->isHidden());
        fresh.reset();
        // Saved before the page is opened. Switching to TabSheet4 fills both the customer and
        // goods lists; TabSheet5 opens payment methods and TabSheet8 table numbers.
        SaveCustomer(*f->dm, {"张三", "zs", "", ""});
        SaveGoods(*f->dm, {"可乐", "kl", "瓶", "3", ""});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        QCOMPARE(names(f->dm->qkh2, "khmc"), QStringList{"张三"});
        QCOMPARE(names(f->dm->qsp, "spmc"), QStringList{"可乐"});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet5")));
        QVERIFY(f->dm->qfk.isOpen());
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet8")));
        QVERIFY(f->dm->qzhcx.isOpen());
    }

    void customerSavedWithKeys() {
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        control<QLineEdit>(customers, "Edit18")->setFocus();
        // Typing the name and leaving with Tab fills Edit21 with the initials "zs" and moves focus
        // to it; one more Tab passes it as filled.
        type(control<QLineEdit>(customers, "Edit18"), QStringLiteral("张三"));
        QTest::keyClick(control<QLineEdit>(customers, "Edit18"), Qt::Key_Tab);
        QCOMPARE(control<QLineEdit>(customers, "Edit21")->text(), QStringLiteral("zs"));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(customers, "Edit21"));
        QTest::keyClick(control<QLineEdit>(customers, "Edit21"), Qt::Key_Tab);
        type(control<QLineEdit>(customers, "Edit22"), QStringLiteral("138"));
        QTest::keyClick(control<QLineEdit>(customers, "Edit22"), Qt::Key_Tab);
        type(control<QLineEdit>(customers, "Edit23"), QStringLiteral("北京"));
        QTest::keyClick(control<QLineEdit>(customers, "Edit23"), Qt::Key_Tab);
        // Tab from the address lands on the save button. Return on it saves the four fields in the
        // order name, initials, phone, address.
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(customers, "BitBtn21"));
        QTest::keyClick(control<QPushButton>(customers, "BitBtn21"), Qt::Key_Return);
        QCOMPARE(MasterDataFixture::customers(), QStringList{"张三|zs|138|北京"});
        QCOMPARE(names(f->dm->qkh2, "khmc"), QStringList{"张三"});
        // All four fields are emptied after a save, so the following click of save finds an empty
        // name and is refused.
        for (QLineEdit* e :
             {control<QLineEdit>(customers, "Edit18"), control<QLineEdit>(customers, "Edit21"),
              control<QLineEdit>(customers, "Edit22"), control<QLineEdit>(customers, "Edit23")})
            QVERIFY(e->text().isEmpty());
        control<QPushButton>(customers, "BitBtn21")->click();
        QCOMPARE(f->boxes, QStringList{"客户名称不能为空！"});
    }

    void customerEditedWithEnterAndEsc() {
        SaveCustomer(*f->dm, {"张三", "zs", "1", "甲"});
        SaveCustomer(*f->dm, {"李四", "ls", "2", "乙"});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        clickRow(control<ListGrid>(customers, "DBGrid5"), 0);
        // The keyboard moves the cursor after the click: the cursor row is edited, the clicked row
        // gets the cursor back.
        QTest::keyClick(control<ListGrid>(customers, "DBGrid5"), Qt::Key_Down);
        // Down moved the cursor to row 1, 李四.
        QCOMPARE(f->dm->qkh2.currentRow(), 1);
        // onDialog runs the lambda on the next TFormxgkh that opens; the value it returns reads
        // true afterwards only if that happened.
        auto seen = onDialog<TFormxgkh>(this, [](TFormxgkh* d) {
            // The name opens selected, so typing 王五 replaces it and the initials follow as "ww";
            // Return saves to the cursor row, 李四's.
            QCOMPARE(control<QLineEdit>(d, "Edit18")->selectedText(), QStringLiteral("李四"));
            QCOMPARE(control<QLineEdit>(d, "Edit21")->text(), QStringLiteral("ls"));
            type(control<QLineEdit>(d, "Edit18"), QStringLiteral("王五"));
            QCOMPARE(control<QLineEdit>(d, "Edit21")->text(), QStringLiteral("ww"));
            QTest::keyClick(control<QLineEdit>(d, "Edit18"), Qt::Key_Return);
        });
        control<QPushButton>(customers, "BitBtn37")->click();
        QVERIFY(*seen);
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"张三|zs|1|甲", "王五|ww|2|乙"}));
        QCOMPARE(f->dm->qkh2.currentRow(), 0);

        // Escape throws away the typed 赵六, leaving both customers unchanged.
        seen = onDialog<TFormxgkh>(this, [](TFormxgkh* d) {
            type(control<QLineEdit>(d, "Edit18"), QStringLiteral("赵六"));
            QTest::keyClick(control<QLineEdit>(d, "Edit18"), Qt::Key_Escape);
        });
        control<QPushButton>(customers, "BitBtn37")->click();
        QVERIFY(*seen);
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"张三|zs|1|甲", "王五|ww|2|乙"}));

        seen = onDialog<TFormxgkh>(this, [](TFormxgkh* d) {
            // Delete empties the selected name, which empties the initials too; Return then
            // refuses with one message and saves nothing.
            QTest::keyClick(control<QLineEdit>(d, "Edit18"), Qt::Key_Delete);
            QVERIFY(control<QLineEdit>(d, "Edit21")->text().isEmpty());
            QTest::keyClick(control<QLineEdit>(d, "Edit18"), Qt::Key_Return);
        });
        control<QPushButton>(customers, "BitBtn37")->click();
        QVERIFY(*seen);
        QCOMPARE(f->boxes, QStringList{"客户名称不能为空！"});
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"张三|zs|1|甲", "王五|ww|2|乙"}));
    }

    void editKeepsTheSearchInForce() {
        SaveCustomer(*f->dm, {"张三", "zs", "", ""});
        SaveCustomer(*f->dm, {"李四", "ls", "", ""});
        SaveCustomer(*f->dm, {"王三", "ws", "", ""});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // The condition 三 narrows the list to 张三 and 王三, leaving out 李四.
        auto seen = onDialog<TFormkhcxtj>(this, [](TFormkhcxtj* d) {
            type(control<QLineEdit>(d, "Edit1"), QStringLiteral("三"));
            QTest::keyClick(control<QLineEdit>(d, "Edit1"), Qt::Key_Return);
        });
        control<QPushButton>(customers, "BitBtn48")->click();
        QVERIFY(*seen);
        QCOMPARE(names(f->dm->qkh2, "khmc"), (QStringList{"张三", "王三"}));
        // Row 1 is 王三. Its phone was empty, so the single key 8 makes it "8".
        clickRow(control<ListGrid>(customers, "DBGrid5"), 1);
        seen = onDialog<TFormxgkh>(this, [](TFormxgkh* d) {
            QTest::keyClick(control<QLineEdit>(d, "Edit22"), Qt::Key_8);
            QTest::keyClick(control<QLineEdit>(d, "Edit22"), Qt::Key_Return);
        });
        control<QPushButton>(customers, "BitBtn37")->click();
        QVERIFY(*seen);
        // After the edit the list still holds only the searched names, with the cursor on the
        // edited row.
        QCOMPARE(names(f->dm->qkh2, "khmc"), (QStringList{"张三", "王三"}));
        QCOMPARE(f->dm->qkh2.currentRow(), 1);
        QCOMPARE(f->dm->qkh2.text("khdh"), QStringLiteral("8"));

        // A search left with Escape changes nothing, and the 三 condition stays in force.
        seen = onDialog<TFormkhcxtj>(this, [](TFormkhcxtj* d) {
            type(control<QLineEdit>(d, "Edit1"), QStringLiteral("李"));
            QTest::keyClick(control<QLineEdit>(d, "Edit1"), Qt::Key_Escape);
        });
        control<QPushButton>(customers, "BitBtn48")->click();
        QVERIFY(*seen);
        QCOMPARE(names(f->dm->qkh2, "khmc"), (QStringList{"张三", "王三"}));
        // BitBtn49 drops the condition and shows all three customers.
        control<QPushButton>(customers, "BitBtn49")->click();
        QCOMPARE(f->dm->qkh2.recordCount(), 3);
    }

    void goodsEditKeepsTheModelAndFiltersKeys() {
        // Two goods rows share name and initials and differ only in spec and price. They are
        // inserted straight into x_spmcb, then the sort keys are filled.
        const QStringList imported = {"可乐|kl|330ml|瓶|3", "可乐|kl|500ml|瓶|4"};
        for (const QString& r : imported) {
            const QStringList v = r.split('|');
            Query q(TDemoDM::democnn);
            q.setSql("insert into x_spmcb(spmc,pyzjh,xhgg,dw,dj) values(:a,:b,:c,:d,:e)");
            q.bind("a", v[0]);
            q.bind("b", v[1]);
            q.bind("c", v[2]);
            q.bind("d", v[3]);
            q.bind("e", v[4].toDouble());
            q.exec();
        }
        AppGlobals::fillSortKeys();
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // Row 0 is the 330ml row at 3.
        clickRow(control<ListGrid>(goods, "DBGrid6"), 0);
        auto seen = onDialog<TFormxgdj>(this, [](TFormxgdj* d) {
            // In this dialog Edit28 is hidden and Edit27 holds the price. The keys 2 a . 5 元 leave
            // "2.5", because the letter and 元 are refused.
            QVERIFY(control<QLineEdit>(d, "Edit28")->isHidden());
            QCOMPARE(control<QLineEdit>(d, "Edit27")->text(), QStringLiteral("3"));
            control<QLineEdit>(d, "Edit27")->setFocus();
            control<QLineEdit>(d, "Edit27")->selectAll();
            type(control<QLineEdit>(d, "Edit27"), QStringLiteral("2a.5元"));
            QCOMPARE(control<QLineEdit>(d, "Edit27")->text(), QStringLiteral("2.5"));
            QTest::keyClick(control<QLineEdit>(d, "Edit27"), Qt::Key_Return);
        });
        control<QPushButton>(goods, "BitBtn36")->click();
        QVERIFY(*seen);
        // Only the edited row changed; the 500ml row with the same name and initials keeps 4.
        QCOMPARE(MasterDataFixture::goods(), (QStringList{"可乐|kl|330ml|瓶|2.5", "可乐|kl|500ml|瓶|4"}));

        // The box save replaces neither imported row. (No window manager hands the activation back
        // after the dialog.)
        QApplication::setActiveWindow(window.get());
        // A box save with name, initials and unit adds a third row with empty spec and price 0,
        // overwriting neither 可乐 row. Focus then returns to the name field.
        control<QLineEdit>(goods, "Edit24")->setText(QStringLiteral("可乐"));
        control<QLineEdit>(goods, "Edit25")->setText(QStringLiteral("kl"));
        control<QLineEdit>(goods, "Edit26")->setText(QStringLiteral("瓶"));
        control<QPushButton>(goods, "BitBtn29")->click();
        QCOMPARE(MasterDataFixture::goods(),
                 (QStringList{"可乐|kl|330ml|瓶|2.5", "可乐|kl|500ml|瓶|4", "可乐|kl||瓶|0"}));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(goods, "Edit24"));
        QCOMPARE(f->dm->qsp.recordCount(), 3);
    }

    void goodsBoxBadPriceKeepsEverything() {
        SaveGoods(*f->dm, {"可乐", "kl", "瓶", "3", ""});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        control<QLineEdit>(goods, "Edit24")->setText(QStringLiteral("可乐"));
        control<QLineEdit>(goods, "Edit25")->setText(QStringLiteral("kl"));
        // setText bypasses the key filter, so "12元" reaches the save. It is refused with one
        // message, the stored row is unchanged and every field keeps its text.
        control<QLineEdit>(goods, "Edit27")->setText(QStringLiteral("12元"));
        control<QPushButton>(goods, "BitBtn29")->click();
        QCOMPARE(f->boxes, QStringList{"'12元'不是有效的数值"});
        QCOMPARE(MasterDataFixture::goods(), QStringList{"可乐|kl||瓶|3"});
        QCOMPARE(control<QLineEdit>(goods, "Edit27")->text(), QStringLiteral("12元"));
        QCOMPARE(control<QLineEdit>(goods, "Edit24")->text(), QStringLiteral("可乐"));
    }

    void goodsSearchAndDoubleClick() {
        // Two goods whose initials differ, so the search below can tell them apart.
        SaveGoods(*f->dm, {"张三饼", "zsb", "个", "3.5", ""});
        SaveGoods(*f->dm, {"可乐", "kl", "瓶", "3", ""});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // The search "zs" matches 张三饼's initials zsb and not 可乐's kl.
        auto seen = onDialog<TFormcxtj>(this, [](TFormcxtj* d) {
            type(control<QLineEdit>(d, "Edit1"), QStringLiteral("zs"));
            QTest::keyClick(control<QLineEdit>(d, "Edit1"), Qt::Key_Return);
        });
        control<QPushButton>(goods, "BitBtn50")->click();
        QVERIFY(*seen);
        QCOMPARE(names(f->dm->qsp, "spmc"), QStringList{"张三饼"});
        // A click puts the cursor on the row; a double click on the same point then loads that
        // row's name, initials, unit and price into the box fields.
        const QPoint at = control<ListGrid>(goods, "DBGrid6")
                              ->visualRect(control<ListGrid>(goods, "DBGrid6")->model()->index(0, 1))
                              .center();
        QTest::mouseClick(control<ListGrid>(goods, "DBGrid6")->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(control<ListGrid>(goods, "DBGrid6")->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(control<QLineEdit>(goods, "Edit24")->text(), QStringLiteral("张三饼"));
        QCOMPARE(control<QLineEdit>(goods, "Edit25")->text(), QStringLiteral("zsb"));
        QCOMPARE(control<QLineEdit>(goods, "Edit26")->text(), QStringLiteral("个"));
        QCOMPARE(control<QLineEdit>(goods, "Edit27")->text(), QStringLiteral("3.5"));
        // BitBtn51 clears the search, showing both goods.
        control<QPushButton>(goods, "BitBtn51")->click();
        QCOMPARE(f->dm->qsp.recordCount(), 2);
    }

    void deleteAsksAndEmptyGridDoesNothing() {
        // With both lists empty, delete on customers and goods, customer edit and customer export
        // do nothing and raise no message.
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        control<QPushButton>(customers, "BitBtn22")->click();
        control<QPushButton>(goods, "BitBtn28")->click();
        control<QPushButton>(customers, "BitBtn37")->click();
        control<QPushButton>(customers, "BitBtn26")->click();
        QCOMPARE(f->boxes, QStringList{});
        SaveCustomer(*f->dm, {"张三", "zs", "", ""});
        // BitBtn49 reloads the list, so the customer saved behind the box's back becomes its
        // current row.
        control<QPushButton>(customers, "BitBtn49")->click();
        // Answering no shows only the question and keeps the customer; answering yes then deletes
        // it from the table and the list.
        f->answer = false;
        control<QPushButton>(customers, "BitBtn22")->click();
        QCOMPARE(f->boxes, QStringList{"询问|您确定要删除此条记录吗？"});
        QCOMPARE(MasterDataFixture::customers().size(), 1);
        f->answer = true;
        control<QPushButton>(customers, "BitBtn22")->click();
        QCOMPARE(MasterDataFixture::customers(), QStringList{});
        QCOMPARE(f->dm->qkh2.recordCount(), 0);
    }

    void masterDataRightIsTested() {
        SaveCustomer(*f->dm, {"张三", "zs", "", ""});
        SaveGoods(*f->dm, {"可乐", "kl", "瓶", "3", ""});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // The page loaded with full rights; from here only 查询 remains.
        grantOnly({QStringLiteral("查询")});
        control<QLineEdit>(customers, "Edit18")->setText(QStringLiteral("李四"));
        control<QLineEdit>(goods, "Edit24")->setText(QStringLiteral("茶"));
        // Each of the ten buttons, among them save, delete, edit and import for both boxes,
        // answers with one refusal; the names typed into the boxes are not saved.
        for (QPushButton* b :
             {control<QPushButton>(customers, "BitBtn21"), control<QPushButton>(customers, "BitBtn22"),
              control<QPushButton>(customers, "BitBtn26"), control<QPushButton>(customers, "BitBtn46"),
              control<QPushButton>(customers, "BitBtn37"), control<QPushButton>(goods, "BitBtn29"),
              control<QPushButton>(goods, "BitBtn28"), control<QPushButton>(goods, "BitBtn27"),
              control<QPushButton>(goods, "BitBtn45"), control<QPushButton>(goods, "BitBtn36")})
            b->click();
        QCOMPARE(f->boxes, QStringList(10, QStringLiteral("您没有此权限！")));
        QCOMPARE(MasterDataFixture::customers(), QStringList{"张三|zs||"});
        QCOMPARE(MasterDataFixture::goods(), QStringList{"可乐|kl||瓶|3"});
        // Searching needs no right.
        auto seen = onDialog<TFormcxtj>(
            this, [](TFormcxtj* d) { QTest::keyClick(control<QLineEdit>(d, "Edit1"), Qt::Key_Return); });
        // Confirmed with an empty condition, the search runs without the right and keeps the one
        // stored goods row.
        control<QPushButton>(goods, "BitBtn50")->click();
        QVERIFY(*seen);
        QCOMPARE(f->dm->qsp.recordCount(), 1);
    }

    void importButtonsOpenTheImportWindow() {
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // Each import button opens TFormdyzl; Escape closes it, and no message is raised.
        for (QPushButton* button :
             {control<QPushButton>(customers, "BitBtn46"), control<QPushButton>(goods, "BitBtn45")}) {
            auto seen = onDialog<TFormdyzl>(this, [](TFormdyzl* d) { QTest::keyClick(d, Qt::Key_Escape); });
            button->click();
            QVERIFY(*seen);
        }
        QVERIFY(f->boxes.isEmpty());
    }

    void customersExported() {
        SaveCustomer(*f->dm, {"张三", "zs", "138", "北京"});
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("客户.xls"));
        // The chooser returns a path in a temporary folder and the opener does nothing, so the
        // export runs with no dialog.
        SetExportFileChooser([file] { return file; });
        SetExportFolderOpener([](const QString&) {});
        control<QPushButton>(customers, "BitBtn26")->click();
        QCOMPARE(f->boxes, QStringList{"数据导出完毕！"});
        const QJsonArray sheet = XlsSheet::read(file);
        // Two rows: the titles and 张三.
        QCOMPARE(sheet.size(), 2);
        // The row-number column is left out; every other column keeps its place.
        QCOMPARE(XlsSheet::cell(sheet, 0, 1), XlsSheet::text("客户名称"));
        QCOMPARE(XlsSheet::cell(sheet, 1, 1), XlsSheet::text("张三"));
        // The initials sit in column 4, though they are the second value saved.
        QCOMPARE(XlsSheet::cell(sheet, 1, 4), XlsSheet::text("zs"));
    }

    void paymentMethodRefillKeepsTheChosenTexts() {
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet5")));
        PaymentMethodsBox* box = control<PaymentMethodsBox>(window.get(), QStringLiteral("GroupBox13"));
        // Both combos get 现金 as edit text before any payment method exists; the refills below must
        // keep it.
        control<QComboBox>(control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")),
                           "ComboBox5")
            ->setEditText(QStringLiteral("现金"));
        control<QComboBox>(control<DetailQueryPanel>(window.get(), QStringLiteral("DetailQueryPanel")),
                           "ComboBox7")
            ->setEditText(QStringLiteral("现金"));
        // Adding with an empty field is refused with a message.
        control<QPushButton>(box, "BitBtn40")->click();
        QCOMPARE(f->boxes, QStringList{"收款方式不能为空！"});
        type(control<QLineEdit>(box, "Edit39"), QStringLiteral("微信"));
        control<QPushButton>(box, "BitBtn40")->click();
        type(control<QLineEdit>(box, "Edit39"), QStringLiteral("现金"));
        control<QPushButton>(box, "BitBtn40")->click();
        // Each successful add empties the field; the list then reads 微信, 现金.
        QVERIFY(control<QLineEdit>(box, "Edit39")->text().isEmpty());
        QCOMPARE(names(f->dm->qfk, "skfs"), (QStringList{"微信", "现金"}));
        // Every combo is refilled from the list: the bill entry one with the methods only, the
        // detail query and bill summary ones with "所有" first.
        QCOMPARE(items(control<QComboBox>(
                     control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")), "ComboBox5")),
                 (QStringList{"微信", "现金"}));
        QCOMPARE(
            items(control<QComboBox>(
                control<DetailQueryPanel>(window.get(), QStringLiteral("DetailQueryPanel")), "ComboBox7")),
            (QStringList{"所有", "微信", "现金"}));
        QCOMPARE(
            items(control<QComboBox>(
                control<BillSummaryPanel>(window.get(), QStringLiteral("BillSummaryPanel")), "ComboBox8")),
            (QStringList{"所有", "微信", "现金"}));
        // The edit texts set before the adds survive the refill.
        QCOMPARE(control<QComboBox>(control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")),
                                    "ComboBox5")
                     ->currentText(),
                 QStringLiteral("现金"));
        QCOMPARE(control<QComboBox>(
                     control<DetailQueryPanel>(window.get(), QStringLiteral("DetailQueryPanel")), "ComboBox7")
                     ->currentText(),
                 QStringLiteral("现金"));

        f->boxes.clear();
        // Down from row 0 puts the cursor on 现金. The delete asks first and, answered yes by the
        // fixture's default, removes it.
        control<ListGrid>(box, "DBGrid10")->setFocus();
        QTest::keyClick(control<ListGrid>(box, "DBGrid10"), Qt::Key_Down);
        control<QPushButton>(box, "BitBtn41")->click();
        QCOMPARE(f->boxes, QStringList{"询问|您确定要删除你选择的这条记录吗？"});
        // 现金 leaves the entry combo's items but stays its current text.
        QCOMPARE(items(control<QComboBox>(
                     control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")), "ComboBox5")),
                 QStringList{"微信"});
        QCOMPARE(control<QComboBox>(control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")),
                                    "ComboBox5")
                     ->currentText(),
                 QStringLiteral("现金"));
    }

    void tableNumberRefillKeepsTheChosenText() {
        openPage(control<QWidget>(window.get(), QStringLiteral("TabSheet8")));
        TableNumbersBox* box = control<TableNumbersBox>(window.get(), QStringLiteral("GroupBox24"));
        // "8" is set as edit text before any table number exists.
        control<QComboBox>(control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")), "cbzh")
            ->setEditText(QStringLiteral("8"));
        // Adding with an empty field is refused with a message.
        control<QPushButton>(box, "BitBtn66")->click();
        QCOMPARE(f->boxes, QStringList{"桌号不能为空！"});
        // Three adds, each by Return on the button: "2", "10", then "2" again. The list ends with
        // a single "2" and "10" shown first.
        for (const char* number : {"2", "10", "2"}) {
            type(control<QLineEdit>(box, "Edit45"), QString::fromLatin1(number));
            QTest::keyClick(control<QPushButton>(box, "BitBtn66"), Qt::Key_Return);
        }
        QCOMPARE(names(f->dm->qzhcx, "zbh"), (QStringList{"10", "2"}));
        QCOMPARE(items(control<QComboBox>(
                     control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")), "cbzh")),
                 (QStringList{"10", "2"}));
        // The refill keeps "8" as the combo's text, though it is not an item.
        QCOMPARE(control<QComboBox>(control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")),
                                    "cbzh")
                     ->currentText(),
                 QStringLiteral("8"));
        // No to the delete question keeps both rows; yes deletes the cursor row, "10", from the
        // list and from the combo.
        f->answer = false;
        control<QPushButton>(box, "BitBtn67")->click();
        QCOMPARE(names(f->dm->qzhcx, "zbh"), (QStringList{"10", "2"}));
        f->answer = true;
        control<QPushButton>(box, "BitBtn67")->click();
        QCOMPARE(names(f->dm->qzhcx, "zbh"), QStringList{"2"});
        QCOMPARE(items(control<QComboBox>(
                     control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel")), "cbzh")),
                 QStringList{"2"});
    }
};

QTEST_MAIN(TestMasterDataGui)
#include "tst_masterdata_gui.moc"
