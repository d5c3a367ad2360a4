/*
 * Sets up the shared picker for remarks from qdcbz: the window can be resized, Enter anywhere and
 * a double click on an empty list both confirm, and searches go through SearchRemarks. It also
 * adds a strip button that deletes every remark and then reloads the list.
 */
#include "bills/dcbzxx.h"

#include "app/rules/DataMod.h"
#include "bills/rules/Lookups.h"
#include "bills/rules/Remarks.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>

namespace {

PickerSetup remarkPicker(TDemoDM& dm) {
    PickerSetup s;
    s.caption = QStringLiteral("备注查询");
    s.size = QSize(711, 623);
    s.sizeable = true;
    s.searchLabel = QStringLiteral("输入备注");
    s.dataSet = &dm.qdcbz;
    s.columns = {GridColumn::rowNumbers(70), {QStringLiteral("备注说明"), QStringLiteral("bzsm"), 490}};
    // The lambda holds dm by reference, so the data module has to outlive the dialog.
    s.search = [&dm](const QString& text) { SearchRemarks(dm, text); };
    s.enterAnywhere = true;
    s.doubleClickOnEmpty = true;
    return s;
}

} // namespace

TFormdcbzxx::TFormdcbzxx(TDemoDM& dm, QWidget* parent) : PickerDialog(remarkPicker(dm), parent), m_dm(dm) {
    setObjectName(QStringLiteral("Formdcbzxx"));
    BitBtn4 = namedButton(this, QStringLiteral("BitBtn4"), QStringLiteral("全部删除"));
    strip()->addWidget(BitBtn4);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFormdcbzxx::BitBtn4Click);
}

void TFormdcbzxx::BitBtn4Click() {
    // Nothing happens when the list has no current row or the user declines the question.
    if (!HasCurrentRow(m_dm.qdcbz) || !Msg::ask(QStringLiteral("您确定要全部删除备注记录吗？")))
        return;
    DeleteAllRemarks(m_dm);
    // qdcbz is reopened after the delete so the grid shows the list as it now stands.
    OpenAllRemarks(m_dm, m_dm.qdcbz);
}
