/*
 * Builds the rights dialog: one check box per right name, in RightNames order, each also kept in
 * m_boxes. showRights checks the boxes from a rights text, and checkedRights reads them back in
 * the same order, ready for RightsText.
 */
#include "app/xgqx.h"

#include "app/rules/Rights.h"
#include "app/rules/temp.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFormxgqx::TFormxgqx(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formxgqx"));
    setWindowTitle(QStringLiteral("修改权限"));
    auto* group = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("操作员权限范围"));
    auto* boxes = new QVBoxLayout(group);
    const QStringList& names = RightNames();
    for (int i = 0; i < names.size(); ++i) {
        // The box text is the right name itself, so showRights and checkedRights match boxes by
        // their text.
        auto* box = named<QCheckBox>(group, QStringLiteral("cqx%1").arg(i + 1), names[i]);
        boxes->addWidget(box);
        m_boxes << box;
    }
    // Indexes 0 to 6 rely on RightNames holding exactly seven names.
    cqx1 = m_boxes[0];
    cqx2 = m_boxes[1];
    cqx3 = m_boxes[2];
    cqx4 = m_boxes[3];
    cqx5 = m_boxes[4];
    cqx6 = m_boxes[5];
    cqx7 = m_boxes[6];
    // No operation tests this right, yet an operator who holds it keeps it: its box is checked unseen.
    cqx5->setVisible(false);

    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The size is fixed to the layout's hint after all widgets are added.
    setFixedSize(sizeHint());

    setDialogButtons(this, BitBtn1, BitBtn2);
}

void TFormxgqx::showRights(const QString& rightsText) {
    // A trailing "|" leaves an empty last piece: "所有|查询|" splits into "所有", "查询" and "". That
    // piece matches no box, since no right name is empty.
    const QStringList pieces = SplitString(rightsText, QLatin1Char('|'));
    for (QCheckBox* box : m_boxes)
        box->setChecked(pieces.contains(box->text()));
}

QStringList TFormxgqx::checkedRights() const {
    QStringList names;
    for (const QCheckBox* box : m_boxes) {
        if (box->isChecked())
            names << box->text();
    }
    return names;
}
