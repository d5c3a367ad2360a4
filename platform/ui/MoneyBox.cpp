#include "platform/ui/MoneyBox.h"

#include "platform/data/AppError.h"
#include "platform/data/Money.h"

#include <QLineEdit>

void RoundMoneyWhenLeft(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        if (box->text().trimmed().isEmpty())
            return;
        try {
            const QString rounded = AmountText(ReadAmount(box->text()));
            if (rounded != box->text())
                box->setText(rounded);
        } catch (const ConversionError&) {
            // Left as typed: the save says what is wrong with it.
        }
    });
}
