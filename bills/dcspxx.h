// dcspxx: the goods picker "商品信息".
#pragma once

#include "bills/pickers/PickerDialog.h"

class TDemoDM;

class TFormdcspxx : public PickerDialog {
    Q_OBJECT
public:
    TFormdcspxx(TDemoDM& dm, QWidget* parent);
};
