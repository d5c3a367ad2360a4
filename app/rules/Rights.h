// Rights: the seven right names, the rights rule that bill and master-data operations run first,
// and the super-operator rule of operator management (app/RightsCheck shows their refusals).
#pragma once

#include <QString>
#include <QStringList>

// The right names in their fixed order; the first, "所有", grants every right.
const QStringList& RightNames();

// The rights text of the given names: those among RightNames, in its order, each followed by "|".
QString RightsText(const QStringList& granted);

// True when a line of the rights list is "所有" or the right name (whole-line comparison).
bool RightGranted(const QStringList& rightsList, const QString& right);

// Operator management is reserved to the super operator, who can never be deleted.
inline const QString SuperOperatorId = QStringLiteral("005");
bool IsSuperOperator(const QString& userId);
