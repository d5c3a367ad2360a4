// Line arithmetic of the bill entry: amounts to the decimals setting, the discount, the dropped fraction.
#pragma once

#include <QString>

class TGlobal;

// The decimals of line amounts: the setting when it is 0, 1 or 2, otherwise 0.
int AmountDecimals(const TGlobal& settings);

struct LineAmounts {
    double amount = 0;     // je: price × quantity, rounded
    double discounted = 0; // zkhje: amount × discount ÷ 10, rounded; 0 while the discount is off
};
// The discount is in tenths ("10" means none).
LineAmounts ComputeLineAmounts(int decimals, double price, double quantity, bool discountOn, double discount);

// The discounted unit price a line stores: discount × price ÷ 10, to 2 decimals.
double DiscountedUnitPrice(double price, double discount);

// "抹零": the number truncated toward zero, as "0.00"; an empty text gives "0.00". Throws
// ConversionError.
QString DropFraction(const QString& text);
