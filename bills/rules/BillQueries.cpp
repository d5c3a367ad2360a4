#include "bills/rules/BillQueries.h"

#include "app/rules/DataMod.h"
#include "bills/rules/RoundedSums.h"
#include "bills/rules/RuleQuery.h"

void OpenDetailLines(TDemoDM& dm, const ConditionLines& lines, DetailOrder order) {
    dm.qdjcx.close();
    // Goods names in pinyin order through the index of their key; lines of one goods name come in bill
    // and line order on every database.
    dm.qdjcx.setSql(QStringLiteral("select * from x_djmxb where") + lines.sql +
                    (order == DetailOrder::ByNumber ? QStringLiteral(" order by djh,iid ")
                                                    : QStringLiteral(" order by spmc_key,djh,iid ")));
    lines.bindTo(dm.qdjcx);
    dm.qdjcx.open();
}

QueryTotals DetailTotals(TDemoDM& dm, const ConditionLines& lines) {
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
