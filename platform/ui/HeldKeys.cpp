#include "platform/ui/HeldKeys.h"

#include <QKeyEvent>

namespace {

// The X server's default delay before the first repeat is 660 ms, the next repeats follow every 40 ms:
// a press later than this after the last one, its release unseen, is the operator's next press.
constexpr unsigned long long AutoRepeatDelayMs = 700;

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
    const bool press = type != QEvent::KeyRelease;
    // A shortcut's key press reaches the program only as its shortcut check: both are presses here.
    if (press && time != 0 && !isModifier(key->key()))
        anotherKeyPressed(key->key());
    if (!acts(key->key()))
        return false;
    Hold& hold = m_keys[key->key()];
    if (!press) {
        if (time != 0)
            hold = {false, hold.pressedAt, time, false};
        return false;
    }
    bool repeat = key->isAutoRepeat();
    if (time != 0 && hold.down && time == hold.pressedAt) {
        repeat = hold.repeat; // the shortcut check and the press that follows it are one press
    } else if (time != 0) {
        repeat =
            repeat || time == hold.releasedAt || (hold.down && time - hold.pressedAt <= AutoRepeatDelayMs);
        hold = {true, time, hold.releasedAt, repeat};
    }
    if (repeat)
        event->accept(); // a repeat's shortcut check keeps the shortcut from firing
    return repeat;
}

// The window system repeats only the key pressed last: another key ends every other key's hold.
void HeldKeys::anotherKeyPressed(int key) {
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
        if (it.key() != key)
            it->down = false;
}
