// The two buttons of a small edit or condition dialog: Enter presses the focused one (the first when
// an edit has the focus), Esc closes the dialog as the second does.
#pragma once

#include <QDialog>
#include <QPushButton>

inline void setDialogButtons(QDialog* dialog, QPushButton* yes, QPushButton* no) {
    yes->setAutoDefault(true);
    no->setAutoDefault(true);
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
}
