#include "app/DateField.h"

#include "app/Pickdate.h"
#include "platform/data/Convert.h"

DateField::DateField(QWidget* parent) : ButtonEdit(parent) {
    connect(this, &ButtonEdit::buttonClicked, this, &DateField::pickDate);
}

void DateField::pickDate() {
    TBrDateForm picker(window());
    if (picker.exec() != QDialog::Accepted)
        return;
    setText(Convert::dateText(picker.GetDate()));
    if (m_next)
        m_next->setFocus();
}
