/*
 * Holds the company name, phone and address boxes and two bill-entry switches, and starts hidden.
 * load copies the settings into the controls. BitBtn30Click saves the three texts together, under
 * the right 基础数据管理. Each check box writes its own switch and saves the settings as soon as it is
 * toggled. Every handler is connected through connectGuarded, so an error it raises appears in a
 * message box instead of leaving the slot.
 */
#include "bills/CompanyDataBox.h"

#include "app/RightsCheck.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "bills/rules/PrintSettings.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>

CompanyDataBox::CompanyDataBox(TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("CompanyDataBox"));
    Edit29 = namedEdit(this, QStringLiteral("Edit29"));
    Edit30 = namedEdit(this, QStringLiteral("Edit30"));
    Edit31 = namedEdit(this, QStringLiteral("Edit31"));
    BitBtn30 = namedButton(this, QStringLiteral("BitBtn30"), QStringLiteral("保存"));
    BitBtn30->setAutoDefault(true); // Enter presses the focused button
    cbdy =
        named<QCheckBox>(this, QStringLiteral("cbdy"), QStringLiteral("在单据录入时点保存按钮直接打印单据"));
    cbdj = named<QCheckBox>(this, QStringLiteral("cbdj"), QStringLiteral("启用记忆客户销售单价功能"));
    auto* note = new QLabel(QStringLiteral("(钩选记忆功能后自动调出单价)"), this);
    note->setStyleSheet(QStringLiteral("color: red"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("公司名称"), this), 0, 0);
    layout->addWidget(Edit29, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("公司电话"), this), 1, 0);
    layout->addWidget(Edit30, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("公司地址"), this), 2, 0);
    layout->addWidget(Edit31, 2, 1);
    layout->addWidget(BitBtn30, 2, 2);
    layout->addWidget(cbdy, 3, 0, 1, 3);
    layout->addWidget(cbdj, 4, 0, 1, 3);
    layout->addWidget(note, 5, 0, 1, 3);
    // Present but not shown in the delivered configuration.
    setVisible(false);

    // The connections are made only after every control exists; toggled carries a bool, but the
    // handlers take none, so connectGuarded calls them without arguments.
    connectGuarded(BitBtn30, &QPushButton::clicked, this, &CompanyDataBox::BitBtn30Click);
    connectGuarded(cbdy, &QCheckBox::toggled, this, &CompanyDataBox::cbdyClick);
    connectGuarded(cbdj, &QCheckBox::toggled, this, &CompanyDataBox::cbdjClick);
}

void CompanyDataBox::load() {
    Edit29->setText(m_settings.companyName());
    Edit30->setText(m_settings.companyPhone());
    Edit31->setText(m_settings.companyAddress());
    // setChecked emits toggled only when the state really changes; in that case cbdyClick or
    // cbdjClick runs, writes the same value back and saves the settings again.
    cbdy->setChecked(m_settings.printOnSave());
    cbdj->setChecked(m_settings.rememberPrice());
}

void CompanyDataBox::BitBtn30Click() {
    if (!HasRight(m_session, QStringLiteral("基础数据管理")))
        return;
    // The texts are passed as typed, empty ones included; nothing here checks them.
    SaveCompanyData(m_settings, Edit29->text(), Edit30->text(), Edit31->text());
    // The success message appears only after Save returns, so an error thrown by SaveCompanyData
    // or Save reaches the guarded slot instead of the message.
    m_settings.Save();
    Msg::info(QStringLiteral("保存成功！"));
}

void CompanyDataBox::cbdyClick() {
    // The handler reads isChecked rather than the toggled argument; both hold the new state.
    m_settings.setPrintOnSave(cbdy->isChecked());
    m_settings.Save();
}
void CompanyDataBox::cbdjClick() {
    m_settings.setRememberPrice(cbdj->isChecked());
    m_settings.Save();
}
