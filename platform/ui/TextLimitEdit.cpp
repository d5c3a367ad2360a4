#include "platform/ui/TextLimitEdit.h"

#include <QLineEdit>

#include <limits>

void KeepWholeText(QLineEdit* edit) {
    // The box's own default (32767 units) would cut a long paste or a long stored text without a word.
    edit->setMaxLength(std::numeric_limits<int>::max());
}
