// DateField: a date edit holding "YYYY-MM-DD" whose ">>>" button opens the date picker and
// writes the picked day back.
#pragma once

#include "platform/ui/ButtonEdit.h"

#include <QPointer>

class QBoxLayout;

class DateField : public ButtonEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // A date field named `name` whose ">>>" button is named `buttonName`.
    static DateField* create(QWidget* parent, const QString& name, const QString& buttonName);

    // The control that takes the focus after a pick; none moves it by default.
    void setFocusAfterPick(QWidget* control) { m_next = control; }

private:
    void pickDate();

    QPointer<QWidget> m_next;
};

// A "日期从 ... 到 ..." row of two date fields added to a layout; a pick in the first moves the focus
// to the second.
struct DateRange {
    DateField* from;
    DateField* to;
};
DateRange addDateRange(QBoxLayout* layout, QWidget* parent, const QString& fromName,
                       const QString& fromButton, const QString& toName, const QString& toButton);
