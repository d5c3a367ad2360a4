// Edit boxes stop at the text limit as the rules count it: in characters, not UTF-16 units.
#pragma once

class QLineEdit;

// Lets the edit hold at most kTextLimit characters: typed or pasted text beyond them is cut where it
// was inserted, as a full box cuts it. The edit keeps no other validator.
void LimitText(QLineEdit* edit);
