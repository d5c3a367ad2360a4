// The remark list "备注设置" of the help page (hidden in the delivered configuration).
#pragma once

#include <QGroupBox>

class ListGrid;
class QLineEdit;
class QPushButton;
class TDemoDM;

class RemarksBox : public QGroupBox {
    Q_OBJECT
public:
    RemarksBox(TDemoDM& dm, QWidget* parent);

    // The page load: every remembered remark.
    void load();

private:
    QLineEdit* Edit40;
    QPushButton* BitBtn53; // 保存
    QPushButton* BitBtn54; // 删除
    ListGrid* DBGrid11;

    void BitBtn53Click();
    void BitBtn54Click();

    TDemoDM& m_dm;
};
