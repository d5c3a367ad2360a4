// A held key repeats its press. The window system sends each repeat as a release and a press with one
// timestamp and marks them as repeats only now and then, so the mark is not the only sign. A held key
// that acts (Enter, a function key) acts once: a press is a repeat when it is marked, when it comes at
// the very time of the key's last release, or when it follows the key's last press within the window
// system's auto-repeat delay with neither a release of the key nor another key seen between. Any other
// press acts, also when the previous release went to no window of ours (a dialog that closed on the
// press, a window that opened meanwhile). Key events the program makes itself carry no time and are
// let be.
#pragma once

#include <QHash>

class QEvent;
class QObject;

class HeldKeys {
public:
    // True when the event is a repeated press of a held acting key (or the shortcut check of one): it is
    // then taken as handled and goes no further.
    bool swallows(const QObject* receiver, QEvent* event);

private:
    struct Hold {
        bool down = false; // pressed, neither its release nor another key seen since
        unsigned long long pressedAt = 0;
        unsigned long long releasedAt = 0;
        bool repeat = false; // what the press at pressedAt was judged
    };
    void anotherKeyPressed(int key);

    QHash<int, Hold> m_keys;
};
