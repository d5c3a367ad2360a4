/*
 * Keeps the remark list of the help page: a text entry with save and delete buttons above a grid
 * bound to the qbzcx query of the data module. Each save or delete goes through the remark rules
 * and then reopens the list with OpenRemarkList, so the grid shows the stored rows again. The box
 * is created hidden.
 */
#include "bills/RemarksBox.h"

#include "app/rules/DataMod.h"
#include "bills/rules/Lookups.h"
#include "bills/rules/Remarks.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RemarksBox::RemarksBox(TDemoDM& dm, QWidget* parent)
    : QGroupBox(QStringLiteral("备注设置"), parent), m_dm(dm) {
    setObjectName(QStringLiteral("GroupBox18"));
    Edit40 = namedEdit(this, QStringLiteral("Edit40"));
    BitBtn53 = namedButton(this, QStringLiteral("BitBtn53"), QStringLiteral("保存"));
    BitBtn54 = namedButton(this, QStringLiteral("BitBtn54"), QStringLiteral("删除"));
    DBGrid11 = named<ListGrid>(this, QStringLiteral("DBGrid11"));
    DBGrid11->setSelection(ListGrid::Selection::Rows);
    // The grid has a single column, bzsm with width 280, read from qbzcx.
    DBGrid11->setDataSet(&dm.qbzcx, {{QStringLiteral("备注说明"), QStringLiteral("bzsm"), 280}});

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("备注"), this));
    entry->addWidget(Edit40, 1);
    entry->addWidget(BitBtn53);
    entry->addWidget(BitBtn54);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid11, 1);
    // Starts hidden; nothing in this constructor shows it.
    setVisible(false);

    connectGuarded(BitBtn53, &QPushButton::clicked, this, &RemarksBox::BitBtn53Click);
    connectGuarded(BitBtn54, &QPushButton::clicked, this, &RemarksBox::BitBtn54Click);
}

void RemarksBox::load() {
    OpenRemarkList(m_dm);
}

void RemarksBox::BitBtn53Click() {
    // Only an exactly empty text is refused with a message; the text is passed to AddRemark as
    // typed.
    if (Edit40->text().isEmpty()) {
        Msg::info(QStringLiteral("备注不能为空！"));
        return;
    }
    AddRemark(m_dm, Edit40->text());
    // The entry is cleared and the list reopened after the save, so the new remark appears in the
    // grid.
    Edit40->clear();
    OpenRemarkList(m_dm);
}

void RemarksBox::BitBtn54Click() {
    // Nothing happens without a current row in qbzcx or when the user declines the confirmation;
    // the current row's iid field selects the remark to delete.
    if (!HasCurrentRow(m_dm.qbzcx) || !Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    DeleteRemark(m_dm, m_dm.qbzcx.value(QStringLiteral("iid")).toLongLong());
    OpenRemarkList(m_dm);
}
