// Conversions between the texts the program stores and shows and the values it computes with.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Convert {

// Dates travel as "YYYY-MM-DD", times as "HH:MM:SS", date-times as both joined by a blank.
QString dateText(const QDate& d);
QString timeText(const QTime& t);
QString dateTimeText(const QDateTime& dt);

// Reads a date text ("YYYY-MM-DD"; month and day may have one digit). Throws ConversionError.
QDate toDate(const QString& text);
// The same date in its stored form. Throws ConversionError.
QString normalDateText(const QString& text);

// Reads a decimal integer (blanks around it allowed). Throws ConversionError.
qint64 toInt(const QString& text);
// Reads a finite decimal number ("inf", "nan" and overflowing texts are not). Throws ConversionError.
double toFloat(const QString& text);

// Whether a value holds a number (as a driver or a model gives it), not a text.
bool isNumber(const QVariant& v);

// The general number format: at most 15 significant digits, no trailing zeros, no separators.
QString generalText(double v);

// The clock every rule reads; tests may fix it.
QDateTime now();
QDate today();
QString todayText();                   // today as "YYYY-MM-DD"
void setFixedNow(const QDateTime& dt); // an invalid value returns to the system clock

} // namespace Convert
