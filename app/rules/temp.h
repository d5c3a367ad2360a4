// temp: per-day serial numbers, money words, rounding and small text helpers.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TDemoDM;

// Per-day serial numbers: the highest value of the day already stored, plus one. Nothing is
// reserved; the caller writes the number into its own row. Each runs its own statements.
// A date text that is not a date, or a stored value that does not convert, throws ConversionError;
// database errors throw DbError.

// The call position of the topic's group on that day (an existing group keeps its own).
int GetTopicPosition(const TDemoDM& dm, const QString& topic, const QString& dateText);
// The five-digit topic number of the topic's group on that day (an existing group keeps its own).
QString GetTopicNumber(const TDemoDM& dm, const QString& topic, const QString& dateText);
// The number and the position of a day's new topic group after the day's highest stored ones, given as
// the texts they read as (empty when the day has no group).
QString NextTopicNumber(const QString& highestNumber);
int NextTopicPosition(const QString& highestPosition);
// Today's next bill queue number, at least three digits.
QString MakeBillQueueNumber(const TDemoDM& dm);
// The most digits a typed queue number may have: the numbers after eighteen nines still fit in 64 bits;
// after nineteen there would be none, and every later bill of the day would fail.
inline constexpr int QueueNumberDigits = 18;
// Today's next bill number: "YYYYMMDD" and a six-digit serial.
QString MakeBillNumber(const TDemoDM& dm);
// Today's next receipt number: "HK", "YYMMDD", "001" and a five-digit serial.
QString MakeReceiptNumber(const TDemoDM& dm);

// Money words: an amount text (an optional "-", digits, at most one ".") in Chinese capital
// numerals; a negative amount starts with "负".
QString MoneyToChinese(const QString& amount);
QString DigitToChinese(QChar digit);       // "0".."9"; anything else gives an empty text
QString PlaceUnitToChinese(QChar place);   // integer place "0".."9" (0 = units)
QString DecimalUnitToChinese(QChar place); // decimal place "1" and "2"

// Half up for positive values; negative values are cut toward zero. Decided on the shortest
// decimal text of the double; values beyond the 64-bit range saturate.
qint64 RoundHalfUp(double x);
// Rounds to the number of decimals (negative counts as 0) by the money rule, RoundDecimals.
double RoundTo(int digits, double x);

// Every piece between separators, empty pieces included.
QStringList SplitString(const QString& text, QChar separator);

// Key-press step of a numeric edit: "-", ".", digits and backspace pass; any other key becomes
// the null character, which the edit ignores.
void FilterNumericKey(QChar& key);
