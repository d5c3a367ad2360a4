#include "bills/rules/BillQueries.h"

#include "app/rules/DataMod.h"
#include "bills/rules/RuleQuery.h"
#include "platform/data/Convert.h"

namespace {

constexpr double Cents = 100;
constexpr double QuantityUnits = 1000000;

} // namespace

void OpenDetailLines(TDemoDM& dm, const ConditionLines& lines, DetailOrder order) {
    dm.qdjcx.close();
    dm.qdjcx.setSql(QStringLiteral("select * from x_djmxb where") + lines.sql +
                    (order == DetailOrder::ByNumber
                         ? QStringLiteral(" order by djh,iid ")
                         : QStringLiteral(" order by %1 ").arg(PinyinOrder(QStringLiteral("spmc")))));
    lines.bindTo(dm.qdjcx);
    dm.qdjcx.open();
}

QueryTotals DetailTotals(const ConditionLines& lines) {
    // Summed as whole cents (and millionths of a unit), so a million lines of 0.1 give exactly 100000.
    Query q = RuleQuery(QStringLiteral("select sum(round(sl*%1)) as expr1001,sum(round(je*%2)) as expr1002,"
                                       "sum(round(zkhje*%2)) as expr1003 from x_djmxb where")
                            .arg(QuantityUnits, 0, 'f', 0)
                            .arg(Cents, 0, 'f', 0) +
                        lines.sql);
    lines.bindTo(q);
    q.open();
    QueryTotals t;
    t.quantity = Convert::generalText(q.number(QStringLiteral("expr1001")) / QuantityUnits);
    t.amount = Convert::generalText(q.number(QStringLiteral("expr1002")) / Cents);
    t.discounted = Convert::generalText(q.number(QStringLiteral("expr1003")) / Cents);
    return t;
}

QueryTotals RunDetailQuery(TDemoDM& dm, const QueryConditions& conditions, DetailOrder order) {
    const ConditionLines lines = BuildConditions(conditions);
    OpenDetailLines(dm, lines, order);
    return DetailTotals(lines);
}
