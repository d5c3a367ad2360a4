// cxtj: the condition dialog of the goods search.
#pragma once

#include "bills/SearchConditionDialog.h"

class TFormcxtj : public SearchConditionDialog {
    Q_OBJECT
public:
    explicit TFormcxtj(QWidget* parent = nullptr)
        : SearchConditionDialog(QStringLiteral("Formcxtj"), QStringLiteral("查询条件"),
                                QStringLiteral("输入商品名称或助记符"), parent) {}
};
