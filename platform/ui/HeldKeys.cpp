#include "platform/ui/HeldKeys.h"

#include <QKeyEvent>

namespace {

bool acts(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

bool isModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

bool HeldKeys::swallows(const QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // The window hands the same event on to its focus widget: it is judged there, once.
    if (!receiver->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only the window system's events carry its time; a key event made by the program is no hold.
    const unsigned long long time = key->timestamp();
    if (time != 0 && type == QEvent::KeyPress && !isModifier(key->key())) {
        // Another key pressed ends a hold whose release went elsewhere (another program had the focus).
        for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
            if (it.key() != key->key())
                it->down = false;
    }
    if (!acts(key->key()))
        return false;
    Hold& hold = m_keys[key->key()];
    if (type == QEvent::KeyRelease) {
        if (time != 0)
            hold = {false, time};
        return false;
    }
    const bool repeat = key->isAutoRepeat() || (time != 0 && (hold.down || time == hold.releasedAt));
    // The shortcut check comes before the press itself and leaves the hold to it.
    if (type == QEvent::KeyPress && time != 0)
        hold.down = true;
    if (repeat)
        event->accept(); // a repeat's shortcut check keeps the shortcut from firing
    return repeat;
}
