// dckhxx: the customer picker "客户信息", and the customer look-up as its callers run it.
#pragma once

#include "bills/pickers/PickerDialog.h"
#include "bills/rules/Lookups.h"

class TDemoDM;

class TFormdckhxx : public PickerDialog {
    Q_OBJECT
public:
    TFormdckhxx(TDemoDM& dm, QWidget* parent);
};

// A caller's customer look-up: what to look up, where the focus goes when nothing matches, how the
// chosen row is copied into the caller's boxes, and where the focus goes after a copy.
struct CustomerLookupCall {
    CustomerLookup lookup;
    QWidget* noMatchFocus = nullptr;
    std::function<void(const SqlDataSet& chosen)> copy;
    QWidget* nextFocus = nullptr;
};

// No match: the focus moves to noMatchFocus. One match: copied. Several: the picker opens and its
// current row is copied on "确定" (an empty list copies nothing). Returns true when a row was copied.
bool RunCustomerLookup(TDemoDM& dm, const CustomerLookupCall& call, QWidget* parent);
