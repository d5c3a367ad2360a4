// movets: asks how many places a topic group moves.
#include "queue/movets.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

// Asks for a count under the given caption; the count starts at "1".
TFormmovets::TFormmovets(const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formmovets"));
    setWindowTitle(QStringLiteral("填入移动位数"));
    Label1 = named<QLabel>(this, QStringLiteral("Label1"), caption);
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    Edit1->setText(QStringLiteral("1"));
    Edit1->selectAll(); // typing a count replaces the preset
    Edit1->installEventFilter(this);
    auto* ok = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    auto* back = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    setDialogButtons(this, ok, back);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

QString TFormmovets::places() const {
    // Returned without conversion; it is empty when the operator clears the edit.
    return Edit1->text();
}

// Edit1KeyPress: digits, Backspace and Esc pass; every other typed character is dropped.
bool TFormmovets::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only printable text is judged: control characters such as Backspace, Esc and Enter, and
        // keys with no text, reach the edit unchanged.
        const bool typed = !text.isEmpty() && text.at(0).isPrint();
        // A digit must be the key's only character; a printable multi-character text is dropped.
        const bool digit =
            text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
        if (typed && !digit)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
