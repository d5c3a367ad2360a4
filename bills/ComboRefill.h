// Refilling an editable list box from the database without losing what the operator chose in it.
#pragma once

#include <QComboBox>
#include <QStringList>

inline void RefillKeepingText(QComboBox* box, const QStringList& items) {
    const QString chosen = box->currentText();
    box->clear();
    box->addItems(items);
    const int index = box->findText(chosen);
    box->setCurrentIndex(index);
    if (index < 0)
        box->setEditText(chosen);
}
