// xgkh: the dialog that changes a customer's name, mnemonic, phone and address.
#pragma once

#include "bills/rules/Customers.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgkh : public QDialog {
    Q_OBJECT
public:
    // The boxes hold the customer's row, the name selected.
    TFormxgkh(const CustomerEntry& row, QWidget* parent);

    // The customer as the boxes hold it.
    CustomerEntry entry() const;

private:
    QLineEdit* Edit18;    // 客户名称
    QLineEdit* Edit21;    // 拼音助记符
    QLineEdit* Edit22;    // 客户电话
    QLineEdit* Edit23;    // 客户地址
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消

    void Edit18Change(const QString& name);
};
