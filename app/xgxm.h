// xgxm: the dialog that renames an operator.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgxm : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgxm(QWidget* parent = nullptr);

    QLineEdit* Edit1;     // operator number, read-only
    QLineEdit* Edit2;     // operator name
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消

protected:
    void showEvent(QShowEvent* event) override;
};
