// Money in whole cents, one rule for bills and finance (RoundDecimals), stored rounded, and bounded so
// that sums of millions of rows still fit in 64-bit cents.
#pragma once

#include <QString>

using Cents = qint64;

// The largest amount or quantity a box, a file or a row may carry. A million rows at the bound
// add up to 10^18 cents, below the 64-bit limit of about 9.2 × 10^18.
inline constexpr double MaxAmount = 9999999999.99;
inline constexpr int MoneyDecimals = 2;
// Quantities and unit prices keep up to six decimals, as the quantity sums count them.
inline constexpr int QuantityDecimals = 6;
inline constexpr int PriceDecimals = 6;

// The one rounding rule of money, line amounts and statements alike: decided on the shortest decimal
// text of the double, so 1.005 rounds as the 1.005 it shows; positive values round half up, negative
// values are cut toward zero (-2.5 gives -2, -1.239 gives -1.23). A value that has no more decimals,
// or whose steps reach 2^53, comes back unchanged.
double RoundDecimals(double x, int decimals);

// An SQL expression: the column's amount in whole cents by that rule, computed alike by both
// databases (a real holding a whole number; NULL stays NULL). Summed, it gives the total of the rows
// as they are shown. It matches ToCents for every amount within MaxAmount.
QString CentsSql(const QString& column);

// The amount in whole steps of its last decimal (cents for money). A value whose steps do not fit in
// 64 bits, or not finite, throws ConversionError.
qint64 ToSteps(double amount, int decimals);
Cents ToCents(double amount);
double FromCents(Cents cents);
double FromSteps(qint64 steps, int decimals);
// Adds to a running sum of cents; a sum beyond the 64-bit range throws ConversionError.
void AddCents(Cents& sum, Cents amount);

// The amount rounded to the decimals by the money rule; beyond MaxAmount it comes back unchanged.
double RoundAmount(double amount, int decimals = MoneyDecimals);
// The amount with exactly that many decimals, rounded by the money rule: what a grid shows and a
// money box holds once it is left.
QString AmountText(double amount, int decimals = MoneyDecimals);

// The message for a number beyond MaxAmount.
QString AmountBoundMessage(const QString& text);
// Reads a number typed or imported: ConversionError for a text that is not a finite number or whose
// value is beyond MaxAmount. The value is not rounded.
double ReadAmount(const QString& text);
// ReadAmount rounded to the decimals; an empty text reads as 0.
double ReadRounded(const QString& text, int decimals = MoneyDecimals);
