// Rights: the seven right names, the rights test that bill and master-data operations run first,
// and the super-operator test of operator management.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The right names in their fixed order; the first, "所有", grants every right.
const QStringList& RightNames();

// The rights text of the given names: those among RightNames, in its order, each followed by "|".
QString RightsText(const QStringList& granted);

// True when a line of the rights list is "所有" or the right name (whole-line comparison).
bool RightGranted(const QStringList& rightsList, const QString& right);

// The memo whose lines are the logged-in operator's rights list (the main window's Memo2).
void SetRightsMemo(const QPlainTextEdit* memo);
QStringList RightsList();

// The test an operation runs first: false, after showing "您没有此权限！", when the logged-in
// operator lacks the right.
bool HasRight(const QString& right);

// Operator management is reserved to the super operator, who can never be deleted.
inline const QString SuperOperatorId = QStringLiteral("005");
bool IsSuperOperator(const QString& userId);
// False, after showing "您不是005操作员没有此功能", unless the logged-in operator is "005".
bool SuperOperatorCheck();
