// The last resort at the event boundary: an error that escapes a handler's guard (see Guarded.h)
// ends that operation and is shown in a message box; the program keeps running. A held Enter or
// function key acts once, whatever the window system marks (HeldKeys.h); a dialog that closes hands the
// keyboard back to the control that opened it (DialogFocus.h).
#pragma once

#include "platform/ui/DialogFocus.h"
#include "platform/ui/HeldKeys.h"

#include <QApplication>

class SafeApplication : public QApplication {
public:
    SafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    HeldKeys m_heldKeys;
    DialogFocus m_dialogFocus;
};
