// xzsr: the new-receipt dialog "新增收款". It stays open for the next receipt after each save.
#pragma once

#include <QDialog>

class ButtonEdit;
class DateField;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDemoDM;

class TFormxzsr : public QDialog {
    Q_OBJECT
public:
    TFormxzsr(TDemoDM& dm, QWidget* parent);

public Q_SLOTS:
    void iniClick();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn5Click();

private:
    QLineEdit* edjh;      // the number of the receipt last saved (hidden)
    QLineEdit* Edit1;     // 摘要
    QPushButton* BitBtn4; // 选择
    QLineEdit* Edit2;     // 收入金额
    DateField* Edit3;     // 登记日期, with its ">>>" button BitBtn3
    QGroupBox* GroupBox1;
    ButtonEdit* Edit5;    // 客户名称, with its ">>>" button BitBtn5
    QLineEdit* Edit7;     // 联系电话
    QLineEdit* Edit6;     // 手工单据号
    QPushButton* BitBtn1; // 保存
    QPushButton* BitBtn2; // 返回
    QPushButton* ini;     // resets the boxes (hidden)

    TDemoDM& m_dm;
};
