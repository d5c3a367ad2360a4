// dl: the login dialog.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormdl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdl(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QLineEdit* Edit3;     // server
    QLineEdit* combobox1; // operator number
    QLineEdit* Edit1;     // password
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    bool m_terminate = false;
};

extern TFormdl* Formdl;
