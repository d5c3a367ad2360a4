// A dialog that closes hands the keyboard back: to the control that had the focus when it opened, or,
// when that control is gone, hidden or disabled, to the window it was opened over (whose focus then
// goes where that window had it, or to its first control). Without a window manager that gives the
// keyboard back, no window of the program would have it after a dialog, and the next key (F2 after
// 修改 → 确定) would do nothing until a click.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QEvent;

class DialogFocus {
public:
    // Looks at every event before it is delivered: the show and the hide of a window that blocks the
    // others (a dialog run with exec, a message box, a busy bar).
    void watch(QObject* receiver, QEvent* event);

private:
    QHash<const QObject*, QPointer<QWidget>> m_openers;
};
