#include "platform/ui/PresetBox.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Watches the widget that takes the focus (the box, or the combo box around it) and the edit that takes
// the clicks.
class PresetSelector : public QObject {
public:
    PresetSelector(QWidget* focusTaker, QLineEdit* edit) : QObject(edit), m_edit(edit) {
        focusTaker->installEventFilter(this);
        if (focusTaker != edit)
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Back from another window or a menu, the operator goes on where he was.
            const bool entered = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            const bool select = entered && !m_edit->isModified() && !m_edit->text().isEmpty();
            if (select)
                m_edit->selectAll();
            m_keepOnPress = select && reason == Qt::MouseFocusReason;
            break;
        }
        case QEvent::MouseButtonPress:
            if (watched == m_edit && m_keepOnPress) {
                // The click that gave the focus would put the cursor where it landed and drop the selection.
                m_keepOnPress = false;
                m_inClick = true;
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (watched == m_edit && m_inClick)
                return true; // a hand that slips while clicking selects nothing else
            break;
        case QEvent::MouseButtonRelease:
            m_inClick = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_edit;
    bool m_keepOnPress = false;
    bool m_inClick = false;
};

} // namespace

void SelectPresetOnEntry(QLineEdit* box) {
    new PresetSelector(box, box);
}

void SelectPresetOnEntry(QComboBox* box) {
    new PresetSelector(box, box->lineEdit());
}
