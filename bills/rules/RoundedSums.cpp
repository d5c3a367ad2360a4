#include "bills/rules/RoundedSums.h"

#include "platform/data/Convert.h"
#include "platform/data/Query.h"

#include <cmath>

QStringList SumTotals::texts() const {
    return {Convert::generalText(quantity), Convert::generalText(amount), Convert::generalText(discounted)};
}

QString RoundedSum(const QString& column, int decimals, Dialect::Kind kind) {
    // Both round the sum's 15-digit decimal text half away from zero, so 2.675 gives 2.68 on both.
    if (kind == Dialect::Kind::Postgres)
        return QStringLiteral("cast(round(cast(sum(%1) as numeric),%2) as double precision)")
            .arg(column)
            .arg(decimals);
    return QStringLiteral("round(sum(%1),%2)").arg(column).arg(decimals);
}

QString TotalsColumns(const QString& quantity, const QString& amount, const QString& discounted,
                      Dialect::Kind kind) {
    return RoundedSum(quantity, 6, kind) + QStringLiteral(" as expr1001,") + RoundedSum(amount, 2, kind) +
           QStringLiteral(" as expr1002,") + RoundedSum(discounted, 2, kind) + QStringLiteral(" as expr1003");
}

SumTotals ReadTotals(const Query& q) {
    return {q.number(QStringLiteral("expr1001")), q.number(QStringLiteral("expr1002")),
            q.number(QStringLiteral("expr1003"))};
}

namespace {

double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

} // namespace

SumTotals RoundedTotals(double quantity, double amount, double discounted) {
    return {roundTo(quantity, 6), roundTo(amount, 2), roundTo(discounted, 2)};
}
