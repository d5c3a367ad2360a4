// qcsj: the dialog TFormqcsj that clears the saved bills and the call records of a range of days.
#pragma once

#include <QDialog>

class TDemoDM;
class DateField;
class QPushButton;

class TFormqcsj : public QDialog {
    Q_OBJECT
public:
    TFormqcsj(TDemoDM& dm, QWidget* parent = nullptr);

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDemoDM& m_dm;
    DateField* Edit1;     // 清除日期从, with its ">>>" button BitBtn3
    DateField* Edit2;     // 到, with its ">>>" button BitBtn4
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消

    bool m_shown = false;
};
