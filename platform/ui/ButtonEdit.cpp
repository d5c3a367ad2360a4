#include "platform/ui/ButtonEdit.h"

#include "platform/ui/TextLimitEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>

namespace {

// Focus that moves to another window (a dialog opening, the program losing the screen) does not
// leave the field: only a move inside the window does.
bool movesWithinWindow(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

ButtonEdit::ButtonEdit(QWidget* parent, const QString& buttonText)
    : QLineEdit(parent), m_button(new QPushButton(buttonText, this)) {
    KeepWholeText(this);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->installEventFilter(this);
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &ButtonEdit::runButtonAction);
    placeButton();
}

void ButtonEdit::setButtonAlwaysVisible(bool on) {
    m_alwaysVisible = on;
    m_button->setVisible(on || hasFocus() || m_button->hasFocus());
}

void ButtonEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    showButton(true);
}

void ButtonEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (movesWithinWindow(event) && QApplication::focusWidget() != m_button)
        showButton(false);
}

bool ButtonEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (movesWithinWindow(focus) && QApplication::focusWidget() != this)
            showButton(false);
    }
    return QLineEdit::eventFilter(watched, event);
}

void ButtonEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void ButtonEdit::runButtonAction() {
    // Hides the button when the action ends, by return or by an error, unless its field has the focus.
    struct HideAfterwards {
        ButtonEdit* edit;
        ~HideAfterwards() {
            // A hidden focused button would hand the focus to the next control, whose own
            // button would then show; the focus goes back to the field that opened the action.
            if (edit->window()->focusWidget() == edit->m_button && !edit->m_alwaysVisible)
                edit->setFocus(Qt::OtherFocusReason);
            edit->showButton(edit->hasFocus());
        }
    } hide{this};
    Q_EMIT buttonClicked();
}

void ButtonEdit::showButton(bool show) {
    m_button->setVisible(show || m_alwaysVisible);
}

void ButtonEdit::placeButton() {
    const int width = qMax(24, m_button->fontMetrics().horizontalAdvance(m_button->text()) + 12);
    m_button->setGeometry(this->width() - width, 0, width, height());
}
