// Small helpers for building forms whose controls are found again by object name.
#pragma once

#include "platform/ui/TextLimitEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

template <class W, class... Args> W* named(QWidget* parent, const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// Enter on the focused button presses it; a dialog's OK button is also made its default (setDefault).
inline QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = named<QPushButton>(parent, name, caption);
    b->setAutoDefault(true);
    return b;
}

// Every edit box holds its text whole; the save checks the text limit.
inline QLineEdit* namedEdit(QWidget* parent, const QString& name) {
    auto* edit = named<QLineEdit>(parent, name);
    KeepWholeText(edit);
    return edit;
}

// An editable combo box named and holding its text whole like an edit box.
inline QComboBox* namedEditableCombo(QWidget* parent, const QString& name) {
    auto* box = named<QComboBox>(parent, name);
    box->setEditable(true);
    KeepWholeText(box->lineEdit());
    return box;
}

inline QLineEdit* namedPasswordEdit(QWidget* parent, const QString& name) {
    auto* edit = namedEdit(parent, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
