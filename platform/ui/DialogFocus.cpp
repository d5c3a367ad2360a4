/*
 * Records, for each modal window as it is shown, the widget that had the focus, and on its hide
 * gives the keyboard back to that widget or to the window the dialog was opened over. The record
 * is keyed by the dialog and taken out on the hide, so each show is paired with the next hide of
 * the same window.
 */
#include "platform/ui/DialogFocus.h"

#include <QApplication>
#include <QEvent>

namespace {

bool blocksOthers(const QWidget* window) {
    return window->isWindow() && window->windowModality() != Qt::NonModal;
}

// When no widget of the program holds the focus at the show, the parent window's own focus widget
// stands in.
QWidget* focusWhenOpened(const QWidget* dialog) {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return dialog->parentWidget() ? dialog->parentWidget()->window()->focusWidget() : nullptr;
}

} // namespace

void DialogFocus::watch(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // A window the window system shows or hides again (minimised, restored) opens no dialog.
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !receiver->isWidgetType())
        return;
    auto* dialog = static_cast<QWidget*>(receiver);
    if (!blocksOthers(dialog))
        return;
    if (type == QEvent::Show) {
        m_openers.insert(dialog, focusWhenOpened(dialog));
        return;
    }
    const QPointer<QWidget> opener = m_openers.take(dialog);
    // A deleted opener reads as null through the QPointer; a hidden or disabled one is passed over
    // for the dialog's parent window.
    QWidget* back = opener && opener->isVisible() && opener->isEnabled() ? opener.data() : nullptr;
    QWidget* window = back                     ? back->window()
                      : dialog->parentWidget() ? dialog->parentWidget()->window()
                                               : nullptr;
    // Nothing is done when the target is the dialog itself or a window that is no longer visible.
    if (!window || window == dialog || !window->isVisible())
        return;
    // The focus is set before the activation, so the window comes up with the opener focused
    // rather than with its last focus widget.
    if (back)
        back->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}
