// xgxmz: the dialog that edits a waiting entry; the opener fills it and reads it back.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class TFormxgxmz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgxmz(QWidget* parent = nullptr);

    QLineEdit* Edit50; // 内容
    QComboBox* cbyt;   // 议题
    QLineEdit* Edit55; // 所在日期

protected:
    void showEvent(QShowEvent* event) override;
};
