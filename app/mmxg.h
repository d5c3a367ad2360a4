// mmxg: the password-change dialog; it changes the password of the operator selected in the operators grid.
#pragma once

#include <QDialog>

class TDemoDM;
class QLineEdit;
class QPushButton;

class TFormmmxg : public QDialog {
    Q_OBJECT
public:
    TFormmmxg(TDemoDM& dm, QWidget* parent = nullptr);

private Q_SLOTS:
    void BitBtn1Click();

private:
    TDemoDM& m_dm;
    QLineEdit* Edit1; // old password
    QLineEdit* Edit2; // new password
    QLineEdit* Edit3; // confirmation
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
