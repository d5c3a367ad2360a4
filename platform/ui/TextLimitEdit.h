// Edit boxes and the text limit: a box never cuts a text, the save that stores it refuses one beyond
// the limit with its field's message.
#pragma once

class QLineEdit;

// Lets the edit hold a text of any length, typed, pasted or loaded: a text cut silently would be
// saved cut, and one stored longer by an earlier version would be written back shortened.
void KeepWholeText(QLineEdit* edit);
