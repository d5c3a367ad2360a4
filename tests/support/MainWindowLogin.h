// The main window of a GUI test, logged in as a clerk does it: number, password, Enter.
#pragma once

#include "Controls.h"
#include "app/dl.h"
#include "app/rules/Global.h"
#include "shell/main.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

// The login dialog the window has open, or null.
inline TFormdl* LoginDialog(const TFormmain* window) {
    return window->findChild<TFormdl*>();
}

// Runs the window's first show with the login answered; the window's session says whether it was accepted.
inline std::unique_ptr<TFormmain> LogInMainWindow(TDemoDM& dm, TGlobal& settings) {
    auto window = std::make_unique<TFormmain>(dm, settings);
    QTimer::singleShot(0, window.get(), [w = window.get()] {
        TFormdl* login = LoginDialog(w);
        control<QLineEdit>(login, QStringLiteral("combobox1"))->setText(QStringLiteral("005"));
        control<QLineEdit>(login, QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
        QTest::keyClick(control<QLineEdit>(login, QStringLiteral("Edit1")), Qt::Key_Return);
    });
    window->FormShow();
    return window;
}
