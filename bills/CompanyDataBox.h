// The company data and the two bill-entry switches inside the operators box of the master-data page
// (hidden in the delivered configuration).
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct Session;
class TGlobal;

class CompanyDataBox : public QWidget {
    Q_OBJECT
public:
    explicit CompanyDataBox(TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // The master-data page is shown: the controls take the settings; a check box whose state changes
    // runs its click behaviour, as a click would.
    void load();

public Q_SLOTS:
    void BitBtn30Click();
    void cbdyClick();
    void cbdjClick();

private:
    QLineEdit* Edit29; // 公司名称
    QLineEdit* Edit30; // 公司电话
    QLineEdit* Edit31; // 公司地址
    QPushButton* BitBtn30;
    QCheckBox* cbdy;
    QCheckBox* cbdj;

    TGlobal& m_settings;
    Session& m_session;
};
