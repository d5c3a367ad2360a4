// xgcwdz: the row editor "修改记录" of a saved statement row; its opener fills and reads the edits.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgcwdz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgcwdz(QWidget* parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *BitBtn1, *BitBtn2;
};
