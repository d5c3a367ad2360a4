// The receipts page, the new-receipt dialog and the summary-text picker, driven by the keys and
// buttons a clerk presses.
#include "../app/XlsSheet.h"
#include "Controls.h"
#include "DialogPoll.h"
#include "FinanceFixture.h"
#include "app/DateField.h"
#include "app/xls.h"
#include "bills/pickers/dckhxx.h"
#include "finance/ReceiptsPanel.h"
#include "finance/dczyxx.h"
#include "finance/rules/SummaryTexts.h"
#include "finance/xzsr.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/ButtonEdit.h"
#include "shell/main.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class TestReceiptsGui : public QObject {
    Q_OBJECT
    std::unique_ptr<FinanceFixture> f;

    // Text as a clerk enters it: ASCII key by key, Chinese as an input method commits it.
    static void type(QWidget* box, const QString& text) {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(box, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    // Rows come in insertion order (iid), with the columns in this order, joined as the expected
    // strings show.
    static QStringList receipts() {
        return FinanceFixture::rows(
            "select zddh, zy, hkje, djrq, czy, lxdh, khmc, sddh, bz from x_hkb order by iid");
    }

private Q_SLOTS:
    void init() { f = std::make_unique<FinanceFixture>(); }
    void cleanup() {
        // Pending dialog polls stop first, so none runs against a dialog or fixture that is going
        // away. The export hooks are reset to empty, so a later test does not write to this test's
        // file.
        stopDialogPolls(this);
        SetExportFileChooser({});
        SetExportFolderOpener({});
        f.reset();
    }

    // The checks come in their order, each keeping every box; a save writes the receipt, resets the
    // boxes for the next one with today's date, and says so.
    void newReceiptByKeys() {
        // ini is clicked before the dialog is shown, as in every dialog test here.
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        // The date box opens on the fixture's day with its button visible. Clearing it makes the
        // date check fail below.
        QCOMPARE(control<DateField>(&dialog, QStringLiteral("Edit3"))->text(), FinanceFixture::Today);
        QVERIFY(control<DateField>(&dialog, QStringLiteral("Edit3"))->button()->isVisible());
        control<DateField>(&dialog, QStringLiteral("Edit3"))->clear();

        // Enter runs the checks. With nothing filled, the amount is refused; after the amount, the
        // date; after the date, the customer. Each refusal raises one box and keeps what was
        // typed.
        enter(control<QLineEdit>(&dialog, QStringLiteral("Edit1")));
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit2")), QStringLiteral("-50.5"));
        enter(control<QLineEdit>(&dialog, QStringLiteral("Edit2")));
        type(control<DateField>(&dialog, QStringLiteral("Edit3")), QStringLiteral("2024-05-06"));
        enter(control<DateField>(&dialog, QStringLiteral("Edit3")));
        QCOMPARE(f->boxes,
                 (QStringList{"金额不能为空！", "登记日期不能为空！", "客户名称不能为空，请先选择客户！"}));
        // Leaving the box reformats −50.5 to two places; the stored hkje is −50.5.
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit2"))->text(),
                 QStringLiteral("-50.50")); // left: shown as it will be stored
        QCOMPARE(receipts(), QStringList{});

        f->boxes.clear();
        // Summary, customer, phone (Edit7) and manual number (Edit6) are filled, and Enter in
        // Edit6 saves.
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit1")), QStringLiteral("退款"));
        type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("甲公司"));
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit7")), QStringLiteral("138"));
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit6")), QStringLiteral("SD-9"));
        enter(control<QLineEdit>(&dialog, QStringLiteral("Edit6")));
        QCOMPARE(f->boxes, QStringList{"数据保存成功！"});
        // The typed date, 05-06, is stored, yet the number is of the day of the save, 05-07.
        QCOMPARE(receipts(),
                 QStringList{"HK24050700100001/退款/-50.5/2024-05-06/005/138/甲公司/SD-9/应收款"});
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("edjh"))->text(),
                 QStringLiteral("HK24050700100001"));
        // After a save every text box is empty, the date is back on today, and the dialog stays
        // open for the next receipt.
        for (QLineEdit* box :
             std::initializer_list<QLineEdit*>{control<QLineEdit>(&dialog, QStringLiteral("Edit1")),
                                               control<QLineEdit>(&dialog, QStringLiteral("Edit2")),
                                               control<ButtonEdit>(&dialog, QStringLiteral("Edit5")),
                                               control<QLineEdit>(&dialog, QStringLiteral("Edit6")),
                                               control<QLineEdit>(&dialog, QStringLiteral("Edit7"))})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(control<DateField>(&dialog, QStringLiteral("Edit3"))->text(), FinanceFixture::Today);
        QVERIFY(dialog.isVisible());
        // The summary just used has been remembered.
        QCOMPARE(FinanceFixture::rows("select zymc from x_zyb"), QStringList{"退款"});

        // An amount that is no number is refused with the boxes as typed; 返回 closes.
        f->boxes.clear();
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit2")), QStringLiteral("nan"));
        type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("甲公司"));
        // BitBtn1 saves and BitBtn2 closes. The nan amount raises one box, stays as typed, and
        // adds no row.
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(f->boxes.size(), 1);
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit2"))->text(), QStringLiteral("nan"));
        QCOMPARE(receipts().size(), 1);
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // A text beyond the limit, however it came into its box, is kept whole there and refused by 保存
    // with its field's message; nothing is written.
    void longTextsAreRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<int>("length");
        // Four boxes × (201 and 10240 pasted, 201 typed) give 12 rows, and the first three boxes
        // add a 250-long look-up: 15 rows. 201 is one past the 200 the message names. Edit6 has no
        // look-up.
        const QList<std::pair<QString, QString>> boxes{
            {"Edit1", "摘要"}, {"Edit5", "客户名称"}, {"Edit7", "联系电话"}, {"Edit6", "手工单据号"}};
        for (const auto& [box, field] : boxes) {
            for (const int length : {201, 10240})
                QTest::addRow("%s pasted, %d", qPrintable(box), length) << box << field << "pasted" << length;
            QTest::addRow("%s typed, 201", qPrintable(box)) << box << field << "typed" << 201;
        }
        for (const auto& [box, field] : boxes.mid(0, 3))
            QTest::addRow("%s looked up, 250", qPrintable(box)) << box << field << "looked up" << 250;
    }
    void longTextsAreRefused() {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, arrival);
        QFETCH(int, length);
        // Builds 长0收款1收款… and cuts it to length, so the text mixes Chinese and digits.
        QString text = QStringLiteral("长");
        while (text.size() < length)
            text += QString::number(text.size() % 10) + QStringLiteral("收款");
        text.truncate(length);
        // Typed text is all 7s, so keyClicks can send it key by key.
        if (arrival == QLatin1String("typed"))
            text = QString(length, QLatin1Char('7'));
        // For a looked-up summary the long text is remembered. For the customer or phone, a
        // customer is inserted with the long name or long phone, the other field short, and
        // initials ccgs.
        if (arrival == QLatin1String("looked up") && box == QLatin1String("Edit1"))
            RememberSummaryText(*f->dm, text);
        else if (arrival == QLatin1String("looked up")) {
            const QString name = box == QLatin1String("Edit5") ? text : QStringLiteral("长城公司");
            const QString phone = box == QLatin1String("Edit7") ? text : QStringLiteral("139");
            FinanceFixture::exec(
                QStringLiteral("insert into x_khmcb(khmc,khdh,khdz,pyzjh) values('%1','%2','','ccgs')")
                    .arg(name, phone));
            FinanceFixture::fillSortKeys();
        }
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        auto* edit = control<QLineEdit>(&dialog, box);
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit2")), QStringLiteral("100"));
        // Every other case gets 甲公司 as customer, so only the long box can be refused.
        if (box != QLatin1String("Edit5"))
            type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("甲公司"));
        // Pasting goes through the clipboard and Ctrl+V in the focused box.
        if (arrival == QLatin1String("pasted")) {
            edit->setFocus();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (arrival == QLatin1String("typed")) {
            QTest::keyClicks(edit, text);
        } else if (box == QLatin1String("Edit1")) {
            type(edit, QStringLiteral("长"));
            QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn4")), Qt::LeftButton);
        } else {
            // The customer box is cleared and 长 typed. The button's look-up fills both the name
            // and the phone from the one matching customer.
            auto* customer = control<ButtonEdit>(&dialog, QStringLiteral("Edit5"));
            customer->clear();
            type(customer, QStringLiteral("长"));
            QTest::mouseClick(customer->button(), Qt::LeftButton);
        }
        // The box holds the whole text: nothing on the way in cuts it.
        QCOMPARE(edit->text(), text);
        enter(edit);
        // Enter gives exactly one box naming the field, writes no row, and leaves the box
        // unchanged.
        QCOMPARE(f->boxes, QStringList{field + QStringLiteral("不能超过200个字")});
        QCOMPARE(receipts(), QStringList{});
        QCOMPARE(edit->text(), text);
    }

    // An amount that comes to 0.00 is refused as the empty one is: nothing is written.
    void emptyAmountsAreRefused_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown"); // once the box is left
        QTest::addColumn<QString>("refusal");
        // Spaces are left as typed and refused as empty.
        QTest::newRow("spaces") << "   "
                                << "   "
                                << "金额不能为空！";
        // −0.005 is cut toward zero and shows 0.00 once the box is left, then is refused as zero.
        QTest::newRow("minus half a cent") << "-0.005"
                                           << "0.00"
                                           << "金额不能为零！";
        QTest::newRow("zero") << "0"
                              << "0.00"
                              << "金额不能为零！";
    }
    void emptyAmountsAreRefused() {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        // The window must be active for the focus moves below to take effect.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        control<QLineEdit>(&dialog, QStringLiteral("Edit2"))->setFocus();
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit2")), amount);
        type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("甲公司"));
        // Moving focus to the customer box leaves Edit2, and that is what reformats it.
        control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->setFocus();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit2"))->text(), shown);
        // Enter in the customer box saves.
        enter(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")));
        QCOMPARE(f->boxes, QStringList{refusal});
        QCOMPARE(receipts(), QStringList{});
    }

    // Tab walks the boxes in the order the eye reads them, the buttons last; Esc closes like 返回.
    void dialogKeyboard() {
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(control<QLineEdit>(&dialog, QStringLiteral("Edit1"))));
        QStringList walked;
        // Eleven Tabs visit the ten other controls and come back to Edit1. Each look-up button
        // follows its box: BitBtn4 after the summary, BitBtn3 after the date, BitBtn5 after the
        // customer.
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, (QStringList{"BitBtn4", "Edit2", "Edit3", "BitBtn3", "Edit5", "BitBtn5", "Edit7",
                                      "Edit6", "BitBtn1", "BitBtn2", "Edit1"}));
        // Esc closes like 返回.
        QTest::keyClick(control<QLineEdit>(&dialog, QStringLiteral("Edit1")), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // A dialog opened before midnight and saved after it numbers the receipt by the day of the save.
    void dialogOpenPastMidnight() {
        // Opened at 23:59:50 on 05-07, the date box holds 05-07. The clock then moves to 00:00:10
        // on 05-08 before the save.
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(23, 59, 50)));
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 8), QTime(0, 0, 10)));
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit2")), QStringLiteral("10"));
        type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("甲公司"));
        enter(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")));
        // The receipt keeps 05-07 as its date but takes 05-08's number, and afterwards the date
        // box shows the new day.
        QCOMPARE(FinanceFixture::rows("select zddh, djrq from x_hkb"),
                 QStringList{"HK24050800100001/2024-05-07"});
        QCOMPARE(control<DateField>(&dialog, QStringLiteral("Edit3"))->text(), QStringLiteral("2024-05-08"));
    }

    // "选择": one text that begins with the typed one is taken at once; several open the picker, where
    // the clerk searches, deletes and chooses with the keys; none leaves the box as typed.
    void summaryTexts() {
        // 预 begins only 预付款, 货 begins 货款 and 货到付款, and 款 begins none.
        for (const char* text : {"货款", "货到付款", "预付款", "退货款"})
            RememberSummaryText(*f->dm, QString::fromUtf8(text));
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();

        // One prefix match fills the box without a picker.
        type(control<QLineEdit>(&dialog, QStringLiteral("Edit1")), QStringLiteral("预"));
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("预付款"));

        // No prefix match leaves 款 as typed.
        control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->setText(QStringLiteral("款"));
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("款"));

        control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->setText(QStringLiteral("货"));
        QStringList shown;
        // onDialog runs this callback when the picker opens on the 选择 click below; the keys and
        // clicks inside go to the picker.
        onDialog<TFormdczyxx>(this, [&shown, this](TFormdczyxx* picker) {
            // Two rows, the texts beginning with 货, with the grid focused.
            shown << QString::number(
                control<ListGrid>(picker, QStringLiteral("DBGrid1"))->model()->rowCount());
            QCOMPARE(picker->focusWidget(),
                     static_cast<QWidget*>(control<ListGrid>(picker, QStringLiteral("DBGrid1"))));
            // Searching for 款 lists the four texts that contain it.
            type(control<QLineEdit>(picker, QStringLiteral("Edit1")), QStringLiteral("款"));
            enter(control<QLineEdit>(picker, QStringLiteral("Edit1")));
            shown << QString::number(
                control<ListGrid>(picker, QStringLiteral("DBGrid1"))->model()->rowCount());
            // BitBtn3 deletes the current row, the first, without asking: 3 rows are left.
            QTest::mouseClick(control<QPushButton>(picker, QStringLiteral("BitBtn3")),
                              Qt::LeftButton); // the first, 货到付款, without a question
            shown << QString::number(
                control<ListGrid>(picker, QStringLiteral("DBGrid1"))->model()->rowCount());
            // Down moves from row 0 to row 1 of 货款, 退货款, 预付款, and Enter chooses 退货款.
            QTest::keyClick(control<ListGrid>(picker, QStringLiteral("DBGrid1")), Qt::Key_Down);
            enter(control<ListGrid>(picker, QStringLiteral("DBGrid1")));
        });
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(shown, (QStringList{"2", "4", "3"}));
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("退货款"));
        // The picker leaves qzy closed behind it, and no box was raised.
        QVERIFY(!f->dm->qzy.isOpen());
        QVERIFY(f->boxes.isEmpty());

        // Esc keeps the box; Enter in an empty list chooses nothing.
        RememberSummaryText(*f->dm, QStringLiteral("货到付款"));
        control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->setText(QStringLiteral("货"));
        onDialog<TFormdczyxx>(this, [](TFormdczyxx* picker) {
            // A search that finds nothing empties the grid. Enter there chooses nothing and the
            // picker stays open.
            type(control<QLineEdit>(picker, QStringLiteral("Edit1")), QStringLiteral("无此摘要"));
            enter(control<QLineEdit>(picker, QStringLiteral("Edit1")));
            enter(control<ListGrid>(picker, QStringLiteral("DBGrid1")));
            QVERIFY(picker->isVisible());
            QTest::keyClick(control<ListGrid>(picker, QStringLiteral("DBGrid1")), Qt::Key_Escape);
        });
        QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("货"));
    }

    // The customer look-up takes names and initials that begin with the typed text, with the phone.
    void customerLookup() {
        // Three customers, each with name, phone and initials.
        FinanceFixture::exec(QStringLiteral("insert into x_khmcb(khmc,khdh,khdz,pyzjh) values"
                                            "('甲公司','111','','jgs'),('乙商行','222','','ysh'),"
                                            "('公司乙','333','','gsy')"));
        FinanceFixture::fillSortKeys();
        TFormxzsr dialog(*f->dm, QStringLiteral("005"), nullptr);
        control<QPushButton>(&dialog, QStringLiteral("ini"))->click();
        dialog.show();
        // ys begins only 乙商行's initials, ysh, so it is taken at once with phone 222.
        type(control<ButtonEdit>(&dialog, QStringLiteral("Edit5")), QStringLiteral("ys"));
        QTest::mouseClick(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->button(), Qt::LeftButton);
        QCOMPARE(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->text(), QStringLiteral("乙商行"));
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit7"))->text(), QStringLiteral("222"));

        // 司 begins no name and no initials, so the box stays 司 and the phone from the earlier
        // choice, 222, stays too.
        control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->setText(QStringLiteral("司"));
        QTest::mouseClick(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->button(), Qt::LeftButton);
        QCOMPARE(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->text(), QStringLiteral("司"));
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit7"))->text(), QStringLiteral("222"));

        // Empty text matches all three and opens the picker. In pinyin order (公司乙, 甲公司, 乙商行), Down
        // and Enter pick the second, 甲公司 with 111.
        control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->setText(QString());
        onDialog<TFormdckhxx>(this, [](TFormdckhxx* picker) {
            QTest::keyClick(control<ListGrid>(picker, QStringLiteral("DBGrid1")), Qt::Key_Down);
            enter(control<ListGrid>(picker, QStringLiteral("DBGrid1")));
        });
        QTest::mouseClick(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->button(), Qt::LeftButton);
        QCOMPARE(control<ButtonEdit>(&dialog, QStringLiteral("Edit5"))->text(),
                 QStringLiteral("甲公司")); // the second in pinyin order
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("Edit7"))->text(), QStringLiteral("111"));
    }

    // The page in the main window: shown, it lists the period; the range buttons re-query; a receipt is
    // added through the dialog, deleted after a question and the list exported.
    void receiptsPage() {
        // Receipts on 04-30, 05-01 and 05-31, and one on 05-10 of another kind.
        FinanceFixture::addReceipt("HK24043000100001", "甲公司", "2024-04-30", 1);
        FinanceFixture::addReceipt("HK24050100100001", "甲公司", "2024-05-01", 2.5);
        FinanceFixture::addReceipt("HK24053100100001", "乙商行", "2024-05-31", 4);
        FinanceFixture::addReceipt("HK24051000100001", "甲公司", "2024-05-10", 32, "预付款");
        TFormmain main(*f->dm, *f->settings);
        auto* receipts = control<ReceiptsPanel>(&main, QStringLiteral("ReceiptsPanel"));
        ReceiptsPanel* page = receipts;
        // The month range for the page. Showing its tab, TabSheet7, is what lists it.
        page->setDefaults(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        control<QTabWidget>(&main, QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(&main, QStringLiteral("TabSheet7")));
        // May lists 05-01 and 05-31: 2.5 + 4 = 6.5. Both 04-30 and the 05-10 receipt of the other
        // kind are left out.
        QCOMPARE(f->listed(), (QStringList{"HK24050100100001", "HK24053100100001"}));
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("6.5"));
        QCOMPARE(control<QTabWidget>(page, QStringLiteral("PageControl2"))->currentWidget(),
                 control<QWidget>(page, QStringLiteral("TabSheet21")));
        QVERIFY(!control<QTabWidget>(page, QStringLiteral("PageControl2"))->isTabVisible(1));

        // rbsr2 sets the year, 2024-01-01 to 2024-12-31, and re-queries: 1 + 2.5 + 4 = 7.5. rbsr1
        // returns to the month and 6.5.
        control<QRadioButton>(page, QStringLiteral("rbsr2"))->click();
        QCOMPARE(control<DateField>(page, QStringLiteral("Edit71"))->text(), QStringLiteral("2024-01-01"));
        QCOMPARE(control<DateField>(page, QStringLiteral("Edit72"))->text(), QStringLiteral("2024-12-31"));
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("7.5"));
        control<QRadioButton>(page, QStringLiteral("rbsr1"))->click();
        QCOMPARE(control<DateField>(page, QStringLiteral("Edit71"))->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(control<DateField>(page, QStringLiteral("Edit72"))->text(), QStringLiteral("2024-05-31"));
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("6.5"));

        // A bad day: the error box, and the list and total stay.
        control<DateField>(page, QStringLiteral("Edit72"))->setText(QStringLiteral("2024-05-32"));
        // 05-32 is not a day, so BitBtn92 raises one box while list and total stay. The date is
        // then set back for the steps below.
        control<QPushButton>(page, QStringLiteral("BitBtn92"))->click();
        QCOMPARE(f->boxes.size(), 1);
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("6.5"));
        QCOMPARE(f->listed().size(), 2);
        control<DateField>(page, QStringLiteral("Edit72"))->setText(QStringLiteral("2024-05-31"));

        // 新增收款: the dialog saves one receipt, 返回 closes it and the list shows it.
        f->boxes.clear();
        // Runs when BitBtn93 opens the dialog: it saves 100 for 丙 with Enter, then closes the
        // dialog with Esc.
        onDialog<TFormxzsr>(this, [](TFormxzsr* dialog) {
            type(control<QLineEdit>(dialog, QStringLiteral("Edit2")), QStringLiteral("100"));
            type(control<ButtonEdit>(dialog, QStringLiteral("Edit5")), QStringLiteral("丙"));
            enter(control<ButtonEdit>(dialog, QStringLiteral("Edit5")));
            QTest::keyClick(control<QLineEdit>(dialog, QStringLiteral("Edit1")), Qt::Key_Escape);
        });
        control<QPushButton>(page, QStringLiteral("BitBtn93"))->click();
        QCOMPARE(f->boxes, QStringList{"数据保存成功！"});
        // The new receipt, dated today 05-07, sorts between the other two; 6.5 + 100 = 106.5.
        QCOMPARE(f->listed(), (QStringList{"HK24050100100001", "HK24050700100001", "HK24053100100001"}));
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("106.5"));

        // 删除收款 acts on the current row after a question; No keeps it.
        f->boxes.clear();
        // Selecting grid row 1 moves qsrcx to that receipt, which the delete acts on.
        control<EhGrid>(page, QStringLiteral("DBGridEh2"))->selectRow(1);
        QCOMPARE(f->dm->qsrcx.text(QStringLiteral("zddh")), QStringLiteral("HK24050700100001"));
        // answer is the reply to the question box. No keeps all 3 rows and Yes deletes; both times
        // the same question is recorded.
        f->answer = false;
        control<QPushButton>(page, QStringLiteral("BitBtn95"))->click();
        QCOMPARE(f->listed().size(), 3);
        f->answer = true;
        control<QPushButton>(page, QStringLiteral("BitBtn95"))->click();
        QCOMPARE(f->boxes, (QStringList(2, QStringLiteral("询问|您确定要删除你选择的这条记录吗？"))));
        QCOMPARE(f->listed(), (QStringList{"HK24050100100001", "HK24053100100001"}));
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("6.5"));

        // 导出Excel writes the grid's columns and rows.
        f->boxes.clear();
        const QString file = f->db->folder() + QStringLiteral("/收款.xls");
        // The chooser returns a path in the test's database folder and the folder opener does
        // nothing, so the export runs without a file dialog.
        SetExportFileChooser([&] { return file; });
        SetExportFolderOpener([](const QString&) {});
        control<QPushButton>(page, QStringLiteral("BitBtn96"))->click();
        QCOMPARE(f->boxes, QStringList{"数据导出完毕！"});
        const QJsonArray sheet = XlsSheet::read(file);
        // A header row plus the two listed receipts.
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(sheet.at(0).toArray(),
                 (QJsonArray{XlsSheet::text("自动编号"), XlsSheet::text("客户名称"),
                             XlsSheet::text("联系电话"), XlsSheet::text("摘要"), XlsSheet::text("收款金额"),
                             XlsSheet::text("日期"), XlsSheet::text("手工单号")}));
        QCOMPARE(XlsSheet::cell(sheet, 1, 0), XlsSheet::text("HK24050100100001"));
        QCOMPARE(XlsSheet::cell(sheet, 1, 1), XlsSheet::text("甲公司"));
        // The amount is exported as a number; the number, customer and date go out as text.
        QCOMPARE(XlsSheet::cell(sheet, 1, 4), XlsSheet::number(2.5));
        QCOMPARE(XlsSheet::cell(sheet, 2, 5), XlsSheet::text("2024-05-31"));

        // With nothing listed, delete and export do nothing and ask nothing.
        f->boxes.clear();
        // A customer filter that matches nobody lists nothing and totals "0".
        control<QLineEdit>(page, QStringLiteral("Edit67"))->setText(QStringLiteral("无此客户"));
        control<QPushButton>(page, QStringLiteral("BitBtn92"))->click();
        QCOMPARE(control<QLabel>(page, QStringLiteral("sbcw1Panel1"))->text(), QStringLiteral("0"));
        // With nothing listed, delete and export raise no box.
        control<QPushButton>(page, QStringLiteral("BitBtn95"))->click();
        control<QPushButton>(page, QStringLiteral("BitBtn96"))->click();
        QVERIFY(f->boxes.isEmpty());

        // The statement window opens over the page; Esc closes it.
        QSignalSpy statement(page, &ReceiptsPanel::statementWindowRequested);
        // The single shot runs inside the statement window's modal loop and closes it with Esc, so
        // the click below returns.
        QTimer::singleShot(0, this, [] {
            QWidget* window = QApplication::activeModalWidget();
            QVERIFY(window);
            QTest::keyClick(window, Qt::Key_Escape);
        });
        control<QPushButton>(page, QStringLiteral("BitBtn94"))->click();
        // One request for one click.
        QCOMPARE(statement.size(), 1);
    }
};

QTEST_MAIN(TestReceiptsGui)
#include "tst_receipts_gui.moc"
