/*
 * A ButtonEdit whose button opens TBrDateForm modally and, when the pick is accepted, writes the
 * chosen day as text, then moves the focus to an optional next control. addDateRange makes two
 * such fields, chains the focus from the first to the second, and adds them to a layout with their
 * labels.
 */
#include "app/DateField.h"

#include "app/Pickdate.h"
#include "platform/data/Convert.h"
#include "platform/ui/Guarded.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

DateField::DateField(QWidget* parent) : ButtonEdit(parent) {
    connectGuarded(this, &ButtonEdit::buttonClicked, this, &DateField::pickDate);
}

void DateField::pickDate() {
    // The picker is parented to this field's top-level window. A cancel or close returns before
    // anything changes, so the text stays as it was.
    TBrDateForm picker(window());
    if (picker.exec() != QDialog::Accepted)
        return;
    setText(Convert::dateText(picker.GetDate()));
    // m_next is a QPointer, so a control deleted after setFocusAfterPick reads as null and is
    // skipped.
    if (m_next)
        m_next->setFocus();
}

DateField* DateField::create(QWidget* parent, const QString& name, const QString& buttonName) {
    auto* field = new DateField(parent);
    field->setObjectName(name);
    field->button()->setObjectName(buttonName);
    return field;
}

DateRange addDateRange(QBoxLayout* layout, QWidget* parent, const QString& fromName,
                       const QString& fromButton, const QString& toName, const QString& toButton) {
    DateRange r{DateField::create(parent, fromName, fromButton), DateField::create(parent, toName, toButton)};
    r.from->setFocusAfterPick(r.to);
    layout->addWidget(new QLabel(QStringLiteral("日期从"), parent));
    layout->addWidget(r.from);
    layout->addWidget(new QLabel(QStringLiteral("到"), parent));
    layout->addWidget(r.to);
    return r;
}
