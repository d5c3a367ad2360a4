// What the bill entry's files share about its boxes.
#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

namespace entrybox {

// A box that can be switched off shows white while it takes input and grey while it does not.
void paintSwitchable(QWidget* box, bool enabled);
// The items, none chosen, the box as wide as the longest.
void setItems(QComboBox* box, const QStringList& items);

} // namespace entrybox
