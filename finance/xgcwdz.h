// xgcwdz: the row editor "修改记录" of a saved statement row: it takes the row's texts and returns them
// edited.
#pragma once

#include "finance/rules/SavedStatements.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgcwdz : public QDialog {
    Q_OBJECT
public:
    // Shows the row's amounts and remark, the sales amount selected.
    explicit TFormxgcwdz(const SavedRowEdit& row, QWidget* parent = nullptr);

    // The texts as edited.
    SavedRowEdit row() const;

private:
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *BitBtn1, *BitBtn2;
};
