// xgdj: the dialog that changes a goods row's name, code, unit and price.
#pragma once

#include "bills/rules/Goods.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormxgdj : public QDialog {
    Q_OBJECT
public:
    // The boxes hold the goods row, the name selected.
    TFormxgdj(const GoodsEntry& row, QWidget* parent);

    // The goods row as the boxes hold it, its model unchanged.
    GoodsEntry entry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit24;    // 商品名称
    QLineEdit* Edit25;    // 商品编号/助记符
    QLabel* Label28;      // 型号规格 (hidden)
    QLineEdit* Edit28;    // 型号规格 (hidden): carries the stored model through the dialog
    QLineEdit* Edit26;    // 商品单位
    QLineEdit* Edit27;    // 商品单价
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消
};
