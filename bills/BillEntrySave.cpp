// The bill entry's saving and deleting of the whole bill.
#include "bills/BillEntryPanel.h"

#include "app/DateField.h"
#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/rules/temp.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillMoves.h"
#include "bills/rules/BillSave.h"
#include "platform/data/Convert.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The header takes the time from the session, not from the clock, so the caller must set
// billTimeText beforehand.
BillHeader BillEntryPanel::headerFromBoxes() const {
    BillHeader h;
    h.date = Edit1->text();
    h.customer = Edit3->text();
    h.phone = Edit4->text();
    h.address = Edit5->text();
    h.cashier = ComboBox2->currentText();
    h.salesman = ComboBox4->currentText();
    h.queueNumber = Edit33->text();
    h.remark = ebzsm->text();
    h.payMethod = ComboBox5->currentText();
    h.tableNumber = cbzh->currentText();
    h.received = Edit37->text();
    h.change = Edit38->text();
    h.timeText = m_session.billTimeText;
    h.loadedNumber = m_loadedNumber;
    return h;
}

// Returns true only for the Renumbered outcome. In that case it shows the new number and queue
// number, reloads the lines and asks for another save. Any other failed outcome returns false with
// nothing shown here.
bool BillEntryPanel::renumbered(const SaveResult& result) {
    if (result.outcome != SaveResult::Renumbered)
        return false;
    Edit2->setText(result.number);
    Edit33->setText(result.queueNumber);
    reloadLines(false);
    Msg::info(QStringLiteral("单据号已被使用，已改为") + result.number + QStringLiteral("，请重新保存！"));
    return true;
}

// This is the save that the preview's print hook runs. It uses the time and payment method that
// N3Click stored before opening the preview. It returns Saved only when SaveBill saved the bill;
// every other result, including an empty work list, is Refused.
BillEntryPanel::SaveOutcome BillEntryPanel::BitBtn2Click() {
    if (WorkLineCount(m_dm, m_settings) == 0) {
        Msg::info(QStringLiteral("您已经点击过打印按了，请先关闭打印界面！"));
        return SaveOutcome::Refused;
    }
    m_settings.setCashier(ComboBox2->currentText());
    const SaveResult result = SaveBill(m_dm, m_settings, headerFromBoxes());
    if (result.outcome != SaveResult::Saved) {
        renumbered(result);
        return SaveOutcome::Refused;
    }
    N2Click();
    focusChain(Edit7); // ready for the next bill
    return SaveOutcome::Saved;
}

// Checks run in order and the first failure is returned: the date, then the number, then the
// customer. The customer is required only when cbb2 is checked, and whitespace alone counts as
// empty. An empty result means the header passes.
QString BillEntryPanel::headerRefusal() const {
    if (Edit1->text().isEmpty())
        return QStringLiteral("日期不能为空！");
    if (Edit2->text().isEmpty())
        return QStringLiteral("单据号不能为空！");
    if (cbb2->isChecked() && Edit3->text().trimmed().isEmpty())
        return QStringLiteral("客户名称不能为空！");
    return QString();
}

void BillEntryPanel::N4Click() {
    if (!HasRight(m_session, QStringLiteral("单据录入保存")))
        return;
    if (const QString refusal = headerRefusal(); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    if (!hasLines() || linesVanished())
        return;
    m_settings.setCashier(ComboBox2->currentText());
    m_settings.setPayMethod(ComboBox5->currentText());
    // The time must be set before headerFromBoxes reads it.
    m_session.billTimeText = Convert::timeText(Convert::now().time());
    const SaveResult result = SaveBill(m_dm, m_settings, headerFromBoxes());
    if (result.outcome != SaveResult::Saved) {
        renumbered(result);
        return;
    }
    if (m_settings.printOnSaveOnly())
        printDirect(result.number); // a print that cannot start says where the saved bill is printed again

    N2Click();
    focusChain(Edit7); // ready for the next bill
}

void BillEntryPanel::N5Click() {
    if (!hasLines())
        return;
    // The right 修改删除 is needed only for a bill already saved under the number in Edit2; an unsaved
    // bill can be deleted without it.
    if (IsSavedBill(m_dm, Edit2->text()) && !HasRight(m_session, QStringLiteral("修改删除")))
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除整张单据吗？")))
        return;
    DeleteBill(m_dm, m_settings, Edit2->text());
    N2Click();
    focusChain(Edit1);
}
