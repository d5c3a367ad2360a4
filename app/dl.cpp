/*
 * A modal login dialog that closes only through its own buttons or a finished login. On show it
 * fills in the server and the last number from the settings and clears the session's login flag.
 * OK runs Login and saves the settings when the database was reached. On success it copies the
 * number, the name and the rights, split on "|", into the session. m_terminate marks an exit
 * through the exit button or a failed connection, and closeEvent uses it, with the result and
 * loginOk, to refuse a close from the title bar.
 */
#include "app/dl.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/LoginRules.h"
#include "app/rules/Session.h"
#include "app/rules/temp.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* infoLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    return l;
}

} // namespace

TFormdl::TFormdl(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm),
      m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("Formdl"));
    setWindowTitle(QStringLiteral("用户登陆"));
    setModal(true);

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    combobox1 = new QLineEdit(this);
    combobox1->setObjectName(QStringLiteral("combobox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("退出"));
    // Enter in the password edit (and in the other two) logs in exactly like "确定".
    BitBtn1->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("服务器电脑名称或IP"), this), 0, 0);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("员工/用户编号"), this), 1, 0);
    grid->addWidget(combobox1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), this), 2, 0);
    grid->addWidget(Edit1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(infoLabel(QStringLiteral("默认员工编号：005，密码：1"), this));
    layout->addWidget(
        infoLabel(QStringLiteral("请先开启数据库，电脑桌面上有一个开启数据库图标，双击它就可以"), this));
    layout->addWidget(infoLabel(QStringLiteral("开启数据库，开启数据库后，再登录本软件！"), this));
    layout->addWidget(infoLabel(QStringLiteral("技术支持电话：0000-0000000"), this));
    layout->addLayout(buttons);

    // The password edit comes first in the tab order, so it has the focus when the dialog opens.
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, combobox1);
    setTabOrder(combobox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormdl::BitBtn1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFormdl::BitBtn2Click);
}

void TFormdl::showEvent(QShowEvent* event) {
    Edit3->setText(m_settings.serverName());
    combobox1->setText(m_settings.lastUserId());
    // Both flags are reset on every show, so a reopened dialog starts logged out and can be closed
    // only by its buttons.
    m_session.loginOk = false;
    m_terminate = false;
    QDialog::showEvent(event);
    Edit1->setFocus();
}

void TFormdl::keyPressEvent(QKeyEvent* event) {
    // Only the dialog's own buttons leave it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFormdl::closeEvent(QCloseEvent* event) {
    // The close is ignored while there is no accepted result, no login and no termination. For
    // example, the title bar's close before any button is pressed does nothing.
    if (result() == 0 && !m_session.loginOk && !m_terminate)
        event->ignore();
}

void TFormdl::BitBtn1Click() {
    const LoginResult r = Login(m_dm, m_settings, Edit3->text(), combobox1->text(), Edit1->text());
    // A login that reached the database remembers the server, the number and the desk.
    if (r.outcome == LoginResult::Ok || r.outcome == LoginResult::WrongPassword)
        m_settings.Save();
    switch (r.outcome) {
    case LoginResult::Ok: {
        const LoginSession login = SessionOf(m_dm, combobox1->text());
        m_session.userId = login.userId;
        m_session.userName = login.userName;
        // Splits the stored rights text on "|" into the list that RightGranted compares item by
        // item.
        m_session.rights = SplitString(login.rights, QLatin1Char('|'));
        m_session.loginOk = true;
        accept();
        return;
    }
    case LoginResult::Refused:
        Msg::info(r.message);
        (r.focusField == QLatin1String("server") ? Edit3 : combobox1)->setFocus();
        return;
    case LoginResult::WrongPassword:
        Msg::info(r.message);
        // The dialog stays open with its entries kept, so the password can be typed again.
        return;
    case LoginResult::ConnectionFailed:
        Msg::info(r.message);
        // Set before reject so that closeEvent lets the dialog close.
        m_terminate = true;
        reject();
        return;
    }
}

void TFormdl::BitBtn2Click() {
    m_session.loginOk = false;
    // Marks the exit so that closeEvent does not block the reject that follows.
    m_terminate = true;
    reject();
}
