/*
 * Computes bill-line amounts rounded to the amount-decimals setting, the discounted unit price,
 * and the truncated 抹零 text.
 */
#include "bills/rules/LineArithmetic.h"

#include "app/rules/Global.h"
#include "app/rules/temp.h"
#include "platform/data/Convert.h"

#include <cmath>

int AmountDecimals(const TGlobal& settings) {
    const QString d = settings.amountDecimals().trimmed();
    if (d == QLatin1String("1"))
        return 1;
    if (d == QLatin1String("2"))
        return 2;
    return 0;
}

LineAmounts ComputeLineAmounts(int decimals, double price, double quantity, bool discountOn,
                               double discount) {
    LineAmounts a;
    // Example: with 2 decimals, price 3.5 and quantity 3 give 10.5; a discount of 8 then gives
    // 10.5 × 8 ÷ 10 = 8.4.
    a.amount = RoundTo(decimals, price * quantity);
    if (discountOn)
        a.discounted = RoundTo(decimals, a.amount * discount / 10);
    return a;
}

double DiscountedUnitPrice(double price, double discount) {
    return RoundTo(2, discount * price / 10);
}

QString DropFraction(const QString& text) {
    const double v = text.isEmpty() ? 0 : Convert::toFloat(text);
    return QString::number(std::trunc(v) + 0.0, 'f', 2); // no "-0.00"
}
