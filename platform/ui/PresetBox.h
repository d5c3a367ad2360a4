// A box that shows a value the program put there (a preset, or a value refilled from a look-up or a sum)
// for the operator to replace: entered by key or by click, the value is selected, so what is typed
// replaces it. A value the operator typed is edited in place as usual.
#pragma once

class QComboBox;
class QLineEdit;

void SelectPresetOnEntry(QLineEdit* box);
void SelectPresetOnEntry(QComboBox* box); // an editable one
