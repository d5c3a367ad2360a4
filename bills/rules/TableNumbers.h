// Table numbers: the list x_zbhb that the bill header offers, and its grid query qzhcx.
#pragma once

#include <QStringList>
#include <QVariant>

class TDemoDM;

// Every table number, ordered as text ("10" before "2").
QStringList TableNumbers(const TDemoDM& dm);
// Opens qzhcx on every table number.
void OpenTableNumbers(TDemoDM& dm);
// Keeps one row per number: a stored number is replaced by a new row, in one transaction.
void SaveTableNumber(TDemoDM& dm, const QString& number);
void DeleteTableNumber(TDemoDM& dm, const QVariant& iid);
