// DateField: a date edit holding "YYYY-MM-DD" whose ">>>" button opens the date picker and
// writes the picked day back.
#pragma once

#include "platform/ui/ButtonEdit.h"

#include <QPointer>

class DateField : public ButtonEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The control that takes the focus after a pick; none moves it by default.
    void setFocusAfterPick(QWidget* control) { m_next = control; }

private:
    void pickDate();

    QPointer<QWidget> m_next;
};
