/*
 * Every event first passes the held-key filter, which can end it as handled, then the dialog-focus
 * watcher, then Qt's delivery inside the guard, which returns false when an error was shown.
 */
#include "platform/ui/SafeApplication.h"

#include "platform/ui/Guarded.h"

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject* receiver, QEvent* event) {
    if (m_heldKeys.swallows(receiver, event))
        return true;
    m_dialogFocus.watch(receiver, event);
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
