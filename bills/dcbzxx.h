// dcbzxx: the remark picker "备注查询", which can also delete every remembered remark.
#pragma once

#include "bills/pickers/PickerDialog.h"

class TDemoDM;

class TFormdcbzxx : public PickerDialog {
    Q_OBJECT
public:
    TFormdcbzxx(TDemoDM& dm, QWidget* parent);

    QPushButton* BitBtn4; // 全部删除

private:
    void BitBtn4Click();

    TDemoDM& m_dm;
};
