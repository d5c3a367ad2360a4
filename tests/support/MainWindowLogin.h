// The main window of a GUI test, logged in as a clerk does it: number, password, Enter.
#pragma once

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
inline std::unique_ptr<TFormmain> LogInMainWindow(TGlobal& settings) {
    auto window = std::make_unique<TFormmain>(settings);
    QTimer::singleShot(0, window.get(), [w = window.get()] {
        TFormdl* login = LoginDialog(w);
        login->combobox1->setText(QStringLiteral("005"));
        login->Edit1->setText(QStringLiteral("1"));
        QTest::keyClick(login->Edit1, Qt::Key_Return);
    });
    window->FormShow();
    return window;
}
