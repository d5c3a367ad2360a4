// dl: the login dialog.
#pragma once

#include <QDialog>

class TDemoDM;
class QLineEdit;
class QPushButton;
class TGlobal;
struct Session;

class TFormdl : public QDialog {
    Q_OBJECT
public:
    // A login that succeeds fills the session; the server and number typed are kept in the settings.
    TFormdl(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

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
    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session& m_session;
    bool m_terminate = false;
};
