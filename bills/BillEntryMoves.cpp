// The bill entry's moves between today's saved bills, and taking a saved bill back for change.
#include "bills/BillEntryPanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillMoves.h"
#include "platform/data/Convert.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// With no bill number yet, N2Click numbers a new bill, so NeighbourBill has a number to step from
// among today's bills. An empty answer means there is no bill that way, and the message comes
// before any question about unsaved lines.
void BillEntryPanel::moveToBill(int direction, bool wholeHeader) {
    if (Edit2->text().isEmpty())
        N2Click();
    const QString target = NeighbourBill(m_dm, Edit2->text(), direction, Convert::today());
    if (target.isEmpty()) {
        Msg::info(direction < 0 ? QStringLiteral("已经是今天第一张了！")
                                : QStringLiteral("已经是今天最后一张了！"));
        return;
    }
    // The question is asked only when the bill was changed and the grid still has lines; declining
    // keeps the current bill.
    if (m_changed && hasLines() && !Msg::ask(QStringLiteral("当前单据尚未保存，确定要放弃吗？")))
        return;
    loadSavedBill(target, wholeHeader);
    // Stepping back with the whole header makes the loaded bill's last line current.
    if (wholeHeader && direction < 0)
        m_dm.qsplsb.setCurrentRow(m_dm.qsplsb.recordCount() - 1);
}

void BillEntryPanel::takeSavedBill(const QString& number) {
    N2Click();
    loadSavedBill(number, true);
}

// m_changed is cleared once the bill is loaded, so the loaded bill counts as unchanged. The header
// boxes then read qsplsb's current row, while wholeHeader alone adds the queue number, the
// customer switch and the saved header.
void BillEntryPanel::loadSavedBill(const QString& number, bool wholeHeader) {
    LoadSavedBill(m_dm, m_settings, number);
    Edit2->setText(number);
    m_loadedNumber = number;
    m_changed = false;
    reloadLines(false);
    const SqlDataSet& first = m_dm.qsplsb;
    Edit1->setText(first.text(QStringLiteral("drq")));
    Edit3->setText(first.text(QStringLiteral("khmc")));
    Edit4->setText(first.text(QStringLiteral("khdh")));
    Edit5->setText(first.text(QStringLiteral("khdz")));
    ComboBox2->setEditText(first.text(QStringLiteral("jsr")));
    if (wholeHeader) {
        Edit33->setText(first.text(QStringLiteral("sgdh")));
        // The customer switch is on exactly when the loaded bill has a customer name.
        cbb2->setChecked(!Edit3->text().isEmpty());
        showSavedHeader(number);
    }
    ShowBillTotals();
}

void BillEntryPanel::showSavedHeader(const QString& number) {
    const SavedHeader saved = ReadSavedHeader(m_dm, number);
    if (!saved.found)
        return; // the boxes keep what they hold
    ComboBox4->setEditText(saved.salesman);
    ComboBox5->setEditText(saved.payMethod);
    Edit37->setText(saved.received);
    Edit38->setText(saved.change);
    ebzsm->setText(saved.remark);
    cbzh->setEditText(saved.tableNumber);
}
