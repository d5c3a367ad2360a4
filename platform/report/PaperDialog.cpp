/*
 * Shows a Paper's size, roll, orientation and margins in editable widgets and builds a new Paper
 * from them. The widgets start from the given paper. Checking the roll box disables height and
 * orientation, and paper() reads every widget at the time it is called, whether or not the dialog
 * was accepted.
 */
#include "PaperDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace report {

PaperDialog::PaperDialog(const Paper& paper, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("页面设置"));
    m_width = spin(paper.width);
    m_height = spin(paper.height);
    m_roll = new QCheckBox(QStringLiteral("连续纸（长度随内容）"), this);
    m_roll->setChecked(paper.roll);
    m_orientation = new QComboBox(this);
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    m_orientation->setCurrentIndex(paper.landscape ? 1 : 0);
    m_left = spin(paper.marginLeft);
    m_top = spin(paper.marginTop);
    m_right = spin(paper.marginRight);
    m_bottom = spin(paper.marginBottom);
    // The signals act only on later toggles, so the initial disabled state is set separately just
    // below from paper.roll.
    connect(m_roll, &QCheckBox::toggled, m_height, &QWidget::setDisabled);
    connect(m_roll, &QCheckBox::toggled, m_orientation, &QWidget::setDisabled);
    m_height->setDisabled(paper.roll);
    m_orientation->setDisabled(paper.roll);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸宽(毫米)"), m_width);
    form->addRow(QStringLiteral("纸高(毫米)"), m_height);
    form->addRow(QString(), m_roll);
    form->addRow(QStringLiteral("方向"), m_orientation);
    form->addRow(QStringLiteral("左边距"), m_left);
    form->addRow(QStringLiteral("上边距"), m_top);
    form->addRow(QStringLiteral("右边距"), m_right);
    form->addRow(QStringLiteral("下边距"), m_bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Each spin box has the dialog as parent, so Qt deletes it with the dialog. The range is 0 to 2000
// with one decimal, and QDoubleSpinBox clamps a starting value outside that range.
QDoubleSpinBox* PaperDialog::spin(double value) {
    auto* s = new QDoubleSpinBox(this);
    s->setRange(0, 2000);
    s->setDecimals(1);
    s->setValue(value);
    return s;
}

Paper PaperDialog::paper() const {
    Paper p;
    p.width = m_width->value();
    // Disabled widgets keep their values, so height and orientation are returned even when the
    // roll box is checked.
    p.height = m_height->value();
    p.roll = m_roll->isChecked();
    p.landscape = m_orientation->currentIndex() == 1;
    p.marginLeft = m_left->value();
    p.marginTop = m_top->value();
    p.marginRight = m_right->value();
    p.marginBottom = m_bottom->value();
    return p;
}

} // namespace report
