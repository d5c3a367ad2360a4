// The bill entry's goods line: its amounts and switches, adding, changing and deleting lines, the
// totals, and starting a new bill.
#include "bills/BillEntryPanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Operators.h"
#include "app/rules/Session.h"
#include "app/rules/temp.h"
#include "bills/BillEntryBoxes.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/LineArithmetic.h"
#include "bills/rules/Lookups.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MoneyBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A box that already holds text is left as it is.
void BillEntryPanel::fillEmpty(QLineEdit* box, const QString& text) {
    if (!box->text().isEmpty())
        return;
    box->setText(text);
    box->selectAll(); // the refilled value is replaced by what is typed next
}

void BillEntryPanel::comjeClick() {
    if (m_computing)
        return;
    // comjeClick and Edit37Change share this flag. While either one writes boxes, a re-entry into
    // either returns at once.
    m_computing = true;
    try {
        // Empty price, quantity, amount and discounted boxes become "0", so the conversions below
        // read numbers.
        for (QLineEdit* box : {Edit8, Edit9, Edit10, Edit36})
            fillEmpty(box, QStringLiteral("0"));
        const bool discountOn = cbb1->isChecked();
        if (discountOn && ComboBox6->currentText().isEmpty())
            ComboBox6->setEditText(QStringLiteral("10"));
        const double price = Convert::toFloat(Edit8->text());
        const double quantity = Convert::toFloat(Edit9->text());
        // An empty rate with the discount switched on becomes 10, which is the same value passed
        // when the switch is off.
        const double discount = discountOn ? Convert::toFloat(ComboBox6->currentText()) : 10;
        const LineAmounts a =
            ComputeLineAmounts(AmountDecimals(m_settings), price, quantity, discountOn, discount);
        Edit10->setText(Convert::generalText(a.amount));
        // With the discount off, the rate box is emptied after the amounts are computed.
        if (!discountOn)
            ComboBox6->setEditText(QString());
        Edit36->setText(Convert::generalText(a.discounted));
    } catch (const ConversionError&) {
        // The boxes keep what they had reached.
    }
    // The flag is cleared after the try on both paths, so a conversion failure does not leave both
    // handlers blocked.
    m_computing = false;
}

// The switch enables the rate box, the discounted amount and BitBtn38 together. Switching it off
// also clears the rate and the discounted amount.
void BillEntryPanel::cbb1Click() {
    const bool on = cbb1->isChecked();
    ComboBox6->setEnabled(on);
    entrybox::paintSwitchable(Edit36, on);
    BitBtn38->setEnabled(on);
    if (!on) {
        ComboBox6->setEditText(QString());
        Edit36->clear();
    }
}

void BillEntryPanel::cbb2Click() {
    entrybox::paintSwitchable(Edit3, cbb2->isChecked());
    entrybox::paintSwitchable(Edit4, cbb2->isChecked());
}

// Change is received minus total, worked in cents. For example, 100 received against a total of
// 25.5 gives 10000 − 2550 = 7450 cents, which is 74.5. An empty received box or an empty total
// reads as "0".
void BillEntryPanel::Edit37Change() {
    if (m_computing)
        return;
    m_computing = true;
    try {
        fillEmpty(Edit37, QStringLiteral("0"));
        if (m_panels[5]->text().isEmpty())
            m_panels[5]->setText(QStringLiteral("0"));
        Edit38->setText(Convert::generalText(
            FromCents(ToCents(ReadAmount(Edit37->text())) - ToCents(ReadAmount(m_panels[5]->text())))));
    } catch (const ConversionError&) {
        // The change keeps its last value until the amount reads as a number.
    }
    m_computing = false;
}

void BillEntryPanel::BitBtn38Click() {
    try {
        Edit36->setText(DropFraction(Edit36->text()));
    } catch (const ConversionError&) {
        // Left as typed.
    }
}

// Setting received to the total makes the recomputed change zero.
void BillEntryPanel::showReceivedAsTotal() {
    Edit37->setText(m_panels[5]->text());
    Edit37Change();
}

// Panels 1, 3 and 5 get the work lines' quantity, amount and discounted amount. Panel 5 is the
// total that Edit37Change subtracts.
void BillEntryPanel::ShowBillTotals() {
    const BillTotals t = WorkLineTotals(m_dm, m_settings);
    m_panels[1]->setText(Convert::generalText(t.quantity));
    m_panels[3]->setText(Convert::generalText(t.amount));
    m_panels[5]->setText(Convert::generalText(t.discounted));
}

// New bill and lines ---------------------------------------------------------------------------------------

bool BillEntryPanel::hasLines() const {
    // The grid handlers below do nothing unless the work-line set is open and has rows.
    return m_dm.qsplsb.isOpen() && !m_dm.qsplsb.isEmpty();
}

// Returns true only when the grid still shows lines but the database counts none. In that case the
// grid, the totals and the received amount are reset before the message. An empty grid returns
// false.
bool BillEntryPanel::linesVanished() {
    if (!hasLines() || WorkLineCount(m_dm, m_settings) > 0)
        return false;
    reloadLines(true);
    ShowBillTotals(); // the totals follow the emptied grid, as after a deleted line
    showReceivedAsTotal();
    Msg::info(QStringLiteral("本单的明细已不在数据库中（可能被另一个程序清除），单据没有保存，请重新录入！"));
    return true;
}

void BillEntryPanel::reloadLines(bool lastRowCurrent) {
    OpenWorkLines(m_dm, m_settings);
    fitLineColumns();
    // With lastRowCurrent, the newest line, the last row, becomes current.
    if (lastRowCurrent)
        m_dm.qsplsb.setCurrentRow(m_dm.qsplsb.recordCount() - 1);
}

void BillEntryPanel::fitLineColumns() {
    // The set widths are the least; a longer value or title widens its column.
    const QList<GridColumn>& columns = DBGrid1->columns();
    for (int i = 0; i < columns.size(); ++i) {
        DBGrid1->resizeColumnToContents(i); // values and title
        // Each column takes the larger of its set width and its content width. With a set width of
        // 80, content of 120 gives 120, while content of 50 keeps 80.
        DBGrid1->setColumnWidth(i, std::max(columns[i].width, DBGrid1->columnWidth(i)));
    }
}

void BillEntryPanel::N2Click() {
    m_settings.setRememberPrice(false);
    entrybox::setItems(ComboBox1, GoodsUnits(m_dm));
    fillStaff(OperatorNames(m_dm));
    Edit2->setText(MakeBillNumber(m_dm));
    Edit33->setText(MakeBillQueueNumber(m_dm));
    Edit1->setText(Convert::dateText(Convert::today()));
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(Edit3), Edit4, Edit5, Edit6, static_cast<QLineEdit*>(Edit7), Edit36, Edit8,
          Edit9, Edit10, espzjh, static_cast<QLineEdit*>(ebzsm), Edit32})
        box->clear();
    // Runs after the boxes are cleared, so price, quantity, amount and discounted are refilled
    // with "0".
    comjeClick();
    ComboBox1->setEditText(QString());
    cbzh->setEditText(QString());
    ComboBox2->setEditText(m_settings.cashier());
    for (int panel : {1, 3, 5})
        m_panels[panel]->clear();
    // The work lines are emptied before the reload, so the grid shows the new bill with no lines.
    EmptyWorkLines(m_dm, m_settings);
    reloadLines(true);
    ComboBox5->setEditText(m_settings.payMethod());
    const QStringList methods = PayMethods(m_dm);
    fillPayMethods(methods);
    Q_EMIT payMethodsReloaded(methods);
    Edit37->setText(QStringLiteral("0"));
    Edit38->setText(QStringLiteral("0"));
    // No loaded number and no change together mark a new, unsaved bill.
    m_loadedNumber.clear();
    m_changed = false;
}

// Called twice in N1Click: once before the zeros are filled, to check the line, and once after, so
// the saved line carries the refilled zeros.
LineEntry BillEntryPanel::entryFromBoxes() const {
    LineEntry e;
    e.date = Edit1->text();
    e.number = Edit2->text();
    e.customer = Edit3->text();
    e.phone = Edit4->text();
    e.address = Edit5->text();
    e.cashier = ComboBox2->currentText();
    e.salesman = ComboBox4->currentText();
    e.goods = Edit7->text();
    e.code = espzjh->text();
    e.spec = Edit6->text();
    e.unit = ComboBox1->currentText();
    e.price = Edit8->text();
    e.quantity = Edit9->text();
    e.amount = Edit10->text();
    e.discounted = Edit36->text();
    e.discount = ComboBox6->currentText();
    e.remark = Edit32->text();
    e.discountOn = cbb1->isChecked();
    return e;
}

void BillEntryPanel::N1Click() {
    if (const QString refusal = LineRefusal(entryFromBoxes(), cbb2->isChecked()); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    fillEmpty(Edit8, QStringLiteral("0"));
    fillEmpty(Edit9, QStringLiteral("0"));
    fillEmpty(Edit36, QStringLiteral("0"));
    if (ComboBox6->currentText().isEmpty())
        ComboBox6->setEditText(QStringLiteral("10"));
    // The rate box was set to 10 just above when empty, so the line is never added with an empty
    // rate.
    AddLine(m_dm, m_settings, entryFromBoxes());
    m_changed = true;
    ShowBillTotals();
    showReceivedAsTotal();
    // Clears the goods boxes and reloads with the last row current, which is the line just added.
    BitBtn1Click();
}

// Only the goods boxes are cleared. The bill's number, date, customer and staff are kept for the
// next line.
void BillEntryPanel::BitBtn1Click() {
    entrybox::setItems(ComboBox1, GoodsUnits(m_dm));
    for (QLineEdit* box : {Edit6, static_cast<QLineEdit*>(Edit7), Edit8, Edit9, Edit10, Edit32, espzjh})
        box->clear();
    comjeClick();
    ComboBox1->setEditText(QString());
    ComboBox6->setEditText(QString());
    focusChain(Edit7);
    reloadLines(true);
}

void BillEntryPanel::BitBtn12Click() {
    if (!hasLines())
        return;
    if (const QString refusal = LineRefusal(entryFromBoxes(), cbb2->isChecked()); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    for (QLineEdit* box : {Edit8, Edit9, Edit10})
        fillEmpty(box, QStringLiteral("0"));
    if (ComboBox6->currentText().isEmpty())
        ComboBox6->setEditText(QStringLiteral("10"));
    // The row changed is the current one, found by its iid.
    ModifyLine(m_dm, m_settings, entryFromBoxes(), m_dm.qsplsb.value(QStringLiteral("iid")).toLongLong());
    m_changed = true;
    reloadLines(false);
    // After the reload, the row chosen again is the one DBGrid1CellClick last recorded.
    m_dm.qsplsb.locate(QStringLiteral("iid"), m_session.selectedRowId);
    ShowBillTotals();
    showReceivedAsTotal();
}

void BillEntryPanel::BitBtn13Click() {
    if (!hasLines())
        return;
    // The line's model and spec are shown in the question, so the user can see which line is
    // meant.
    const QString spec = m_dm.qsplsb.text(QStringLiteral("xhgg"));
    if (!Msg::ask(QStringLiteral("您确定要删除型号规格为") + spec + QStringLiteral("的一行记录吗？")))
        return;
    DeleteLine(m_dm, m_settings, m_dm.qsplsb.value(QStringLiteral("iid")).toLongLong());
    m_changed = true;
    // Runs before the totals, so they are read from the reloaded lines.
    BitBtn1Click();
    ShowBillTotals();
    showReceivedAsTotal();
}

void BillEntryPanel::DBGrid1DblClick() {
    if (!hasLines())
        return;
    const SqlDataSet& line = m_dm.qsplsb;
    const auto number = [&](const char* field) {
        return Convert::generalText(line.value(QLatin1String(field)).toDouble());
    };
    Edit1->setText(line.text(QStringLiteral("drq")));
    Edit2->setText(line.text(QStringLiteral("djh")));
    Edit3->setText(line.text(QStringLiteral("khmc")));
    Edit4->setText(line.text(QStringLiteral("khdh")));
    Edit5->setText(line.text(QStringLiteral("khdz")));
    ComboBox2->setEditText(line.text(QStringLiteral("jsr")));
    Edit6->setText(line.text(QStringLiteral("xhgg")));
    Edit7->setText(line.text(QStringLiteral("spmc")));
    ComboBox1->setEditText(line.text(QStringLiteral("dw")));
    Edit8->setText(number("dj"));
    Edit9->setText(number("sl"));
    Edit10->setText(number("je"));
    Edit32->setText(line.text(QStringLiteral("bz")));
    // A line added since the bill began has no queue number yet: the bill's stays.
    if (!line.text(QStringLiteral("sgdh")).isEmpty())
        Edit33->setText(line.text(QStringLiteral("sgdh")));
    espzjh->setText(line.text(QStringLiteral("spzjh")));
    Edit36->setText(number("zkhje"));
    // Reads the header of the bill number just copied into Edit2.
    showSavedHeader(Edit2->text());
}

void BillEntryPanel::DBGrid1CellClick(int row) {
    if (!hasLines() || row < 0)
        return;
    // Negative rows are ignored. The stored iid is what BitBtn12Click locates after its reload.
    m_session.selectedRowId = m_dm.qsplsb.valueAt(row, QStringLiteral("iid")).toInt();
}
