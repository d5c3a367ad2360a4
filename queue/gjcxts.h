// gjcxts: the conditions of the waiting-list query: a topic ("所有" for any) and a date range.
#pragma once

#include <QDialog>

class DateField;
class QComboBox;
class QPushButton;
class TDemoDM;

class TFormgjcxts : public QDialog {
    Q_OBJECT
public:
    explicit TFormgjcxts(TDemoDM& dm, QWidget* parent = nullptr);

    // The chosen conditions: the topic ("所有" for any) and the days as typed.
    QString topic() const;
    QString fromDay() const;
    QString toDay() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QComboBox* cbyt;
    DateField* Edit55;    // 所在日期从
    DateField* Edit1;     // 到
    QPushButton* BitBtn1; // 确定
    TDemoDM& m_dm;
};
