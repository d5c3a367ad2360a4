// xgdj: the dialog that changes a goods row's name, code, unit and price.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormxgdj : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgdj(QWidget* parent = nullptr);

    QLineEdit* Edit24;    // 商品名称
    QLineEdit* Edit25;    // 商品编号/助记符
    QLabel* Label28;      // 型号规格 (hidden)
    QLineEdit* Edit28;    // 型号规格 (hidden): carries the stored model through the dialog
    QLineEdit* Edit26;    // 商品单位
    QLineEdit* Edit27;    // 商品单价
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
