#include "app/mmxg.h"

#include "app/DataMod.h"
#include "app/LoginRules.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormmmxg* Formmmxg = nullptr;

namespace {

QLineEdit* passwordEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TFormmmxg::TFormmmxg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formmmxg"));
    setWindowTitle(QStringLiteral("登录密码修改"));
    Edit1 = passwordEdit(QStringLiteral("Edit1"), this);
    Edit2 = passwordEdit(QStringLiteral("Edit2"), this);
    Edit3 = passwordEdit(QStringLiteral("Edit3"), this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("原密码"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新密码"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(BitBtn1, 3, 0);
    grid->addWidget(BitBtn2, 3, 1);
    setFixedSize(sizeHint());

    connect(BitBtn1, &QPushButton::clicked, this, &TFormmmxg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormmmxg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFormmmxg::BitBtn1Click() {
    const PasswordChangeResult r = ChangePassword(*DemoDM, DemoDM->qzg.text(QStringLiteral("py")), Edit1->text(),
                                                  Edit2->text(), Edit3->text());
    Msg::info(r.message);
    if (r.changed)
        accept();
}
