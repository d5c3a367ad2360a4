/*
 * Sets up the customer picker over qdckh and runs a customer look-up. LookupCustomer decides
 * whether none, one or many customers match, and only the many case opens the picker. After a
 * single match or an accepted pick, the caller's copy function reads the current row of qdckh and
 * the focus moves on.
 */
#include "bills/pickers/dckhxx.h"

#include "app/rules/DataMod.h"

namespace {

PickerSetup customerPicker(TDemoDM& dm) {
    PickerSetup s;
    s.caption = QStringLiteral("客户信息");
    s.size = QSize(722, 568);
    s.searchLabel = QStringLiteral("输入客户名称或拼音助记符");
    s.dataSet = &dm.qdckh;
    s.columns = {GridColumn::rowNumbers(70),
                 {QStringLiteral("客户名称"), QStringLiteral("khmc"), 195},
                 {QStringLiteral("客户电话"), QStringLiteral("khdh"), 145},
                 {QStringLiteral("单位"), QStringLiteral("khdz"), 88},
                 {QStringLiteral("拼音助记符"), QStringLiteral("pyzjh"), 121}};
    s.search = [&dm](const QString& text) { SearchCustomers(dm, text); };
    return s;
}

// A null widget means the caller wants the focus left where it is.
void focus(QWidget* w) {
    if (w)
        w->setFocus();
}

} // namespace

TFormdckhxx::TFormdckhxx(TDemoDM& dm, QWidget* parent) : PickerDialog(customerPicker(dm), parent) {
    setObjectName(QStringLiteral("Formdckhxx"));
}

bool RunCustomerLookup(TDemoDM& dm, const CustomerLookupCall& call, QWidget* parent) {
    const Matches matches = LookupCustomer(dm, call.lookup);
    if (matches == Matches::None) {
        focus(call.noMatchFocus);
        return false;
    }
    if (matches == Matches::Many) {
        TFormdckhxx picker(dm, parent);
        // A cancel, or an accept with no current row, returns false without copying anything.
        if (picker.exec() != QDialog::Accepted || !HasCurrentRow(dm.qdckh))
            return false;
    }
    // Reached on a single match or an accepted pick; copy reads whatever row qdckh currently
    // stands on.
    call.copy(dm.qdckh);
    focus(call.nextFocus);
    return true;
}
