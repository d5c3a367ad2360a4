// The main window of a GUI test, logged in as a clerk does it: number, password, Enter.
#pragma once

#include "Controls.h"
#include "app/dl.h"
#include "app/mmxg.h"
#include "shell/main.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

// Runs the window's first show with the login answered; LoginOk says whether it was accepted.
inline std::unique_ptr<TFormmain> LogInMainWindow() {
    auto window = std::make_unique<TFormmain>();
    Formdl = new TFormdl(window.get());
    Formmmxg = new TFormmmxg(window.get());
    QTimer::singleShot(0, window.get(), [] {
        control<QLineEdit>(Formdl, QStringLiteral("combobox1"))->setText(QStringLiteral("005"));
        control<QLineEdit>(Formdl, QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
        QTest::keyClick(control<QLineEdit>(Formdl, QStringLiteral("Edit1")), Qt::Key_Return);
    });
    window->FormShow();
    return window;
}
