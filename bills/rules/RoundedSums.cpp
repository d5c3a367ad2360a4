/*
 * Builds the SQL that sums quantity and money columns with rounding done in the database, and
 * reads the three sums back from the expr1001..expr1003 columns that TotalsColumns names.
 * RoundedTotals rounds totals that were added up in C++.
 */
#include "bills/rules/RoundedSums.h"

#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/Query.h"

#include <cmath>

QStringList SumTotals::texts() const {
    return {Convert::generalText(quantity), Convert::generalText(amount), Convert::generalText(discounted)};
}

QString RoundedSum(const QString& column, int decimals) {
    if (decimals == MoneyDecimals)
        return QStringLiteral("(sum(%1)/100.0)").arg(CentsSql(column));
    // Summed as whole millionths, so a million lines of 0.1 add up to exactly 100000.
    const QString scale = QStringLiteral("1") + QString(decimals, QLatin1Char('0'));
    return QStringLiteral("(sum(round(%1*%2))/%2)").arg(column, scale);
}

QString TotalsColumns(const QString& quantity, const QString& amount, const QString& discounted) {
    return RoundedSum(quantity, 6) + QStringLiteral(" as expr1001,") + RoundedSum(amount, 2) +
           QStringLiteral(" as expr1002,") + RoundedSum(discounted, 2) + QStringLiteral(" as expr1003");
}

SumTotals ReadTotals(const Query& q) {
    return {q.number(QStringLiteral("expr1001")), q.number(QStringLiteral("expr1002")),
            q.number(QStringLiteral("expr1003"))};
}

namespace {

// Rounds half away from zero at the given decimals: 2.345678 at 2 becomes round(234.5678)/100 =
// 235/100 = 2.35.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

} // namespace

SumTotals RoundedTotals(double quantity, double amount, double discounted) {
    return {roundTo(quantity, QuantityDecimals), RoundAmount(amount), RoundAmount(discounted)};
}
