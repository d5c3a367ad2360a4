#include "platform/ui/TextLimitEdit.h"

#include "platform/data/TextLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class TextLimitValidator : public QValidator {
public:
    using QValidator::QValidator;

    // The box has just inserted text before the cursor: the characters too many are taken off the
    // end of that insert, never half of a surrogate pair.
    State validate(QString& input, int& pos) const override {
        qsizetype excess = TextLength(input) - kTextLimit;
        if (excess <= 0)
            return Acceptable;
        qsizetype start = pos;
        while (excess > 0 && start > 0) {
            --start;
            if (start > 0 && input[start].isLowSurrogate() && input[start - 1].isHighSurrogate())
                --start;
            --excess;
        }
        input.remove(start, pos - start);
        pos = int(start);
        while (excess-- > 0)
            input.chop(input.size() > 1 && input.back().isLowSurrogate() ? 2 : 1);
        return Acceptable;
    }
};

} // namespace

void LimitText(QLineEdit* edit) {
    // Every character takes at most two units, so the box's own limit never cuts first.
    edit->setMaxLength(2 * kTextLimit);
    edit->setValidator(new TextLimitValidator(edit));
}
