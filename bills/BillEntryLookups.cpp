// The bill entry's look-ups: the customer, the goods and the remark, each with its picker.
#include "bills/BillEntryPanel.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bills/dcbzxx.h"
#include "bills/dcspxx.h"
#include "bills/pickers/dckhxx.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/Lookups.h"
#include "platform/data/Convert.h"
#include "platform/ui/ButtonEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Searches customers by Edit3's text as a prefix over the bill header's customer query. The copy
// callback puts the chosen row's khmc, khdh and khdz into the name, phone and address boxes, and
// both focus targets are the phone box.
void BillEntryPanel::BitBtn7Click() {
    CustomerLookupCall call;
    call.lookup = {Edit3->text(), LikePattern::Prefix, BillHeaderCustomerSql(m_dm)};
    call.noMatchFocus = Edit4;
    call.nextFocus = Edit4;
    call.copy = [this](const SqlDataSet& chosen) {
        Edit3->setText(chosen.text(QStringLiteral("khmc")));
        Edit4->setText(chosen.text(QStringLiteral("khdh")));
        Edit5->setText(chosen.text(QStringLiteral("khdz")));
    };
    RunCustomerLookup(m_dm, call, window());
}

// With no match the boxes keep what was typed and the focus moves toward the confirm button.
// Several matches need an accepted pick that leaves qdcsp with a current row. A single match goes
// straight on, since takeGoodsRow reads qdcsp's current row.
void BillEntryPanel::BitBtn8Click() {
    const Matches matches = LookupGoods(m_dm, Edit7->text());
    if (matches == Matches::None) {
        focusChain(BitBtn5);
        return;
    }
    if (matches == Matches::Many) {
        TFormdcspxx picker(m_dm, window());
        if (picker.exec() != QDialog::Accepted || !HasCurrentRow(m_dm.qdcsp))
            return;
    }
    takeGoodsRow();
}

void BillEntryPanel::takeGoodsRow() {
    const SqlDataSet& goods = m_dm.qdcsp;
    Edit6->setText(goods.text(QStringLiteral("xhgg")));
    Edit7->setText(goods.text(QStringLiteral("spmc")));
    ComboBox1->setEditText(goods.text(QStringLiteral("dw")));
    Edit8->setText(Convert::generalText(goods.value(QStringLiteral("dj")).toDouble()));
    espzjh->setText(goods.text(QStringLiteral("pyzjh")));
    Edit9->setText(QStringLiteral("1"));
    focusChain(BitBtn5);
    // A nonzero price remembered for this customer, goods and model replaces the list price dj;
    // zero keeps dj.
    const double remembered = RememberedPrice(m_dm, m_settings, Edit3->text(), Edit7->text(), Edit6->text());
    if (remembered != 0)
        Edit8->setText(Convert::generalText(remembered));
}

// Any remark match opens the picker, even a single one; only an accepted pick with a current row
// replaces the remark.
void BillEntryPanel::BitBtn55Click() {
    if (LookupRemarks(m_dm, ebzsm->text()) == Matches::None) {
        focusChain(Edit7);
        return;
    }
    TFormdcbzxx picker(m_dm, window());
    if (picker.exec() == QDialog::Accepted && HasCurrentRow(m_dm.qdcbz))
        ebzsm->setText(m_dm.qdcbz.text(QStringLiteral("bzsm")));
    // Closed once bzsm has been read, whether or not the pick was accepted.
    m_dm.qdcbz.close();
}
