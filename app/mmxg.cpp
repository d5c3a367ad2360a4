/*
 * Builds a fixed-size dialog of three masked fields and two buttons, then hands the typed
 * passwords to ChangePassword. The confirm button goes through connectGuarded and the other
 * rejects the dialog. The operator's key comes from the py field of m_dm.qzg. The result's message
 * is always shown, and the dialog closes as accepted only when the result says the password
 * changed.
 */
#include "app/mmxg.h"

#include "app/rules/DataMod.h"
#include "app/rules/LoginRules.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A customized window with only the title hint leaves no close button in the title bar, so 返回 is
// the way out.
TFormmmxg::TFormmmxg(TDemoDM& dm, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_dm(dm) {
    setObjectName(QStringLiteral("Formmmxg"));
    setWindowTitle(QStringLiteral("登录密码修改"));
    Edit1 = namedPasswordEdit(this, QStringLiteral("Edit1"));
    Edit2 = namedPasswordEdit(this, QStringLiteral("Edit2"));
    Edit3 = namedPasswordEdit(this, QStringLiteral("Edit3"));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    // As the default button, 确定 also answers Enter in any of the fields.
    BitBtn1->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("原密码"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新密码"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(BitBtn1, 3, 0);
    grid->addWidget(BitBtn2, 3, 1);
    // Fixing the size at the layout's size hint keeps the dialog from being resized.
    setFixedSize(sizeHint());

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormmmxg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormmmxg::BitBtn1Click() {
    const PasswordChangeResult r = ChangePassword(m_dm, m_dm.qzg.text(QStringLiteral("py")), Edit1->text(),
                                                  Edit2->text(), Edit3->text());
    Msg::info(r.message);
    // A refused change keeps the dialog open with its fields as typed, so the operator can correct
    // them and try again.
    if (r.changed)
        accept();
}
