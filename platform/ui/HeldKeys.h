// A held key repeats its press. The window system sends each repeat as a release and a press with one
// timestamp and marks them as repeats only now and then (after a dialog has opened and closed, hardly
// ever), so the mark is not trusted. A held key that acts (Enter, a function key) acts once: its press
// counts when the key's previous press was released, and a press at the very time of the key's last
// release belongs to the same hold. Key events the program makes itself carry no time and are let be.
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
        bool down = false; // pressed, its release not yet seen
        unsigned long long releasedAt = 0;
    };
    QHash<int, Hold> m_keys;
};
