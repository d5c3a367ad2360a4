/*
 * Asks for a text and one of the offered columns, and emits findNext with that column's grid index
 * and the text each time the default button is pressed. setColumns refills the column list before
 * each showing.
 */
#include "platform/grid/GridFindDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

GridFindDialog::GridFindDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_column(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("查找"));
    m_text->setObjectName(QStringLiteral("findText"));
    m_column->setObjectName(QStringLiteral("findColumn"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("查找下一个"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("findNextBtn"));
    next->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("findCloseBtn"));
    connect(next, &QPushButton::clicked, this, [this] {
        // An empty text is not searched for, since every row would contain it.
        if (!m_text->text().isEmpty())
            Q_EMIT findNext(m_column->currentData().toInt(), m_text->text());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("查找内容:"), m_text);
    form->addRow(QStringLiteral("查找列:"), m_column);
    form->addRow(buttons);
}

void GridFindDialog::setColumns(const QList<QPair<int, QString>>& columns, int current) {
    m_column->clear();
    for (const auto& [index, title] : columns) {
        m_column->addItem(title, index);
        // The column equal to current is selected. When none matches, the combo box keeps its
        // first item, which became current when it was added.
        if (index == current)
            m_column->setCurrentIndex(m_column->count() - 1);
    }
}
