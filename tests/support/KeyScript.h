// Keys as a keyboard sends them, one step per turn of the event loop, so that a dialog a key opens is up
// before the next step: every event carries the window system's time (in ms), a press goes through the
// shortcut check first, and each goes where the window system sends it: the open popup, else the focus
// of the active window, else nowhere (no window of the program has the keyboard). A release the script
// leaves out is one that reached no window of the program.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>

class KeyScript {
public:
    // The widget a key goes to now, or null.
    static QWidget* keyboardTarget() {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        QWidget* window = QApplication::activeWindow();
        if (!window)
            return nullptr;
        return window->focusWidget() ? window->focusWidget() : window;
    }

    // Sends one key event where the keyboard is; `marked` is the window system's repeat mark.
    static void send(QEvent::Type type, Qt::Key key, ulong time, bool marked = false) {
        QWidget* target = keyboardTarget();
        if (!target)
            return;
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
        if (type == QEvent::KeyPress &&
            qt_sendShortcutOverrideEvent(target, time, key, Qt::NoModifier, text, marked, 1))
            return; // a shortcut took it
        QKeyEvent event(type, key, Qt::NoModifier, text, marked);
        event.setTimestamp(time);
        QApplication::sendEvent(target, &event);
    }

    KeyScript& press(Qt::Key key, ulong time, bool marked = false) {
        return then([=] { send(QEvent::KeyPress, key, time, marked); });
    }
    KeyScript& release(Qt::Key key, ulong time) {
        return then([=] { send(QEvent::KeyRelease, key, time); });
    }
    // A press and its release `holdMs` later.
    KeyScript& tap(Qt::Key key, ulong time, ulong holdMs = 1) {
        return press(key, time).release(key, time + holdMs);
    }
    // The next step waits until the condition holds (a dialog is up, a window has the keyboard).
    KeyScript& waitFor(std::function<bool()> condition) {
        m_pending = std::move(condition);
        return *this;
    }
    KeyScript& then(std::function<void()> action) {
        m_steps.append({std::move(m_pending), std::move(action)});
        m_pending = {};
        return *this;
    }

    // Runs the steps, one per tick of a timer, also while a dialog a step opened runs its own loop (a
    // step runs on a timer of its own: a timer does not fire again while its handler runs). False when
    // they did not all run in time: the dialogs still open are then closed, so the test goes on to fail.
    bool run(int timeoutMs = 30000) {
        qsizetype next = 0; // steps handed to their timers
        qsizetype started = 0;
        qsizetype ended = 0;
        bool late = false;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (late) {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    dialog->close();
                return;
            }
            if (started < next || next == m_steps.size() ||
                (m_steps.at(next).ready && !m_steps.at(next).ready()))
                return;
            const Step& step = m_steps.at(next++);
            QTimer::singleShot(0, &ticks, [&started, &ended, &step] {
                ++started;
                step.action();
                ++ended;
            });
        });
        QTimer::singleShot(timeoutMs, &ticks, [&late] { late = true; });
        ticks.start(20);
        // Back here, no step runs any more: a dialog a step opened has closed.
        const bool done = QTest::qWaitFor([&] { return ended == m_steps.size(); }, timeoutMs);
        return done && !late;
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    QList<Step> m_steps;
    std::function<bool()> m_pending;
};
