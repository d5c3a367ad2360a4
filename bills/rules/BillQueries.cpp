#include "bills/rules/BillQueries.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "bills/rules/RoundedSums.h"

namespace {

// Bill numbers start with the bill's day, so walking their index to a range of days late among the
// stored ones passes the lines of every day before it (the latest month of a year: nine tenths of
// them) before the first that matches. Sorting what matched is cheaper then; a range that keeps a
// large share early on is reached soon by the walk (passing a line there costs a fraction of sorting one).
bool numbersSortedAfterFilter(const DayShares& days) {
    return days.kept <= 0 || days.before > 4 * days.kept;
}

} // namespace

void OpenDetailLines(TDemoDM& dm, const ConditionLines& lines, DetailOrder order) {
    dm.qdjcx.close();
    // Goods names in pinyin order through the index of their key; lines of one goods name come in bill
    // and line order on every database.
    QString columns = QStringLiteral("*");
    QString orderBy = QStringLiteral(" order by spmc_key,djh,iid ");
    if (order == DetailOrder::ByNumber && numbersSortedAfterFilter(lines.days)) {
        columns += QStringLiteral(", %1 as djh_order")
                       .arg(Dialect::textOrderAfterFilter(QStringLiteral("djh"), RuleDialect(dm)));
        orderBy = QStringLiteral(" order by djh_order,iid ");
    } else if (order == DetailOrder::ByNumber) {
        orderBy = QStringLiteral(" order by djh,iid ");
    }
    dm.qdjcx.setSql(QStringLiteral("select %1 from x_djmxb where").arg(columns) + lines.sql + orderBy);
    lines.bindTo(dm.qdjcx);
    dm.qdjcx.open();
}

QueryTotals DetailTotals(const TDemoDM& dm, const ConditionLines& lines) {
    Query q =
        RuleQuery(dm, QStringLiteral("select ") +
                          TotalsColumns(QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("zkhje")) +
                          QStringLiteral(" from x_djmxb where") + lines.sql);
    lines.bindTo(q);
    q.open();
    const QStringList texts = ReadTotals(q).texts();
    QueryTotals t;
    t.quantity = texts[0];
    t.amount = texts[1];
    t.discounted = texts[2];
    return t;
}

QueryTotals RunDetailQuery(TDemoDM& dm, const QueryConditions& conditions, DetailOrder order) {
    const ConditionLines lines = BuildConditions(dm, conditions);
    OpenDetailLines(dm, lines, order);
    return DetailTotals(dm, lines);
}
