/*
 * Asks for a range of days and, after a confirmation, passes the two field texts to ClearOldData.
 * Two date fields with picker buttons sit above a right-aligned button row, and picking a day in
 * the first field moves focus to the second. Only the first show presets the range, from thirty
 * days ago to today, so later shows keep what the fields hold. Empty fields are refused before the
 * question is asked.
 */
#include "app/qcsj.h"

#include "app/DateField.h"
#include "app/rules/ClearOldData.h"
#include "app/rules/DataMod.h"
#include "platform/data/Convert.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>

TFormqcsj::TFormqcsj(TDemoDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("Formqcsj"));
    setWindowTitle(QStringLiteral("清除数据"));
    Edit1 = DateField::create(this, QStringLiteral("Edit1"), QStringLiteral("BitBtn3"));
    Edit2 = DateField::create(this, QStringLiteral("Edit2"), QStringLiteral("BitBtn4"));
    Edit1->setFocusAfterPick(Edit2);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(named<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("清除日期从")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(named<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("到")), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // SetFixedSize holds the dialog at the layout's size hint, whatever the label widths.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    BitBtn1->setDefault(true);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormqcsj::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormqcsj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown keeps a reopened dialog from overwriting the days typed before it was hidden.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormqcsj::FormShow() {
    const QDate today = Convert::today();
    Edit1->setText(Convert::dateText(today.addDays(-30)));
    Edit2->setText(Convert::dateText(today));
    // With the start text selected, a typed day replaces the preset instead of being added to it.
    Edit1->selectAll(); // a typed day replaces the preset
}

void TFormqcsj::BitBtn1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        Msg::info(QStringLiteral("日期不能为空！"));
        return;
    }
    // A "no" answer leaves the dialog open with its range unchanged.
    if (!Msg::ask(QStringLiteral("您确定要清除本日期段的数据吗？")))
        return;
    // The texts are checked only for emptiness, not as valid dates, before they reach
    // ClearOldData.
    ClearOldData(m_dm, Edit1->text(), Edit2->text());
    Msg::info(QStringLiteral("数据清除成功！"));
    accept();
}
