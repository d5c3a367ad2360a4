// khcxtj: the condition dialog of the customer search.
#pragma once

#include "bills/SearchConditionDialog.h"

class TFormkhcxtj : public SearchConditionDialog {
    Q_OBJECT
public:
    explicit TFormkhcxtj(QWidget* parent = nullptr)
        : SearchConditionDialog(QStringLiteral("Formkhcxtj"), QStringLiteral("客户信息查询"),
                                QStringLiteral("输入客户名称或助记符"), parent) {}
};
