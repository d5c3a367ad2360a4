#include "platform/ui/BusyWork.h"

#include <QApplication>
#include <QEvent>

namespace {
// Longest time the end spends taking what waits; a backlog beyond it is a few events at most.
constexpr int FlushMs = 500;
} // namespace

BusyWork::BusyWork() {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyWork::~BusyWork() {
    // Input the window system delivers late (made during the work, queued behind it) meets the filter
    // here, while the result is painted, not the window that shows it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, FlushMs);
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

void BusyWork::progress() {
    QCoreApplication::processEvents();
}

bool BusyWork::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        // The window system's close (the operator's) reaches the widget as spontaneous: refused. A close
        // Qt sends itself passes: a modal window that shows closes the open popups, and sends the close
        // again and again until the popup is gone.
        if (watched->isWidgetType() && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}
