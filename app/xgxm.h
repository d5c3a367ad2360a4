// xgxm: the dialog that renames an operator.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgxm : public QDialog {
    Q_OBJECT
public:
    // Shows the operator's number (read-only) and name.
    TFormxgxm(const QString& number, const QString& name, QWidget* parent = nullptr);

    // The name as edited.
    QString name() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Edit1;     // operator number, read-only
    QLineEdit* Edit2;     // operator name
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消
};
