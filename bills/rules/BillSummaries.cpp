/*
 * Lists the saved bill headers that match the query conditions in qdjhz, points qhzmx at the first
 * listed bill's lines, and sums the same headers for the page's totals. The header list and the
 * totals query bind one set of condition lines, so both cover the same rows.
 */
#include "bills/rules/BillSummaries.h"

#include "app/rules/RuleQuery.h"

SumTotals OpenBillSummary(TDemoDM& dm, const QueryConditions& conditions) {
    QueryConditions headerConditions = conditions;
    headerConditions.goods.clear(); // headers carry no goods
    const ConditionLines lines = BuildConditions(dm, headerConditions);

    dm.qdjhz.setSql(QStringLiteral("select * from x_djhzb where") + lines.sql +
                    QStringLiteral(" order by djh, iid "));
    lines.bindTo(dm.qdjhz);
    dm.qdjhz.open();
    // djh of the first listed header, the row the freshly opened dataset stands on.
    OpenSummaryLines(dm, dm.qdjhz.text(QStringLiteral("djh")));

    Query totals = RuleQuery(
        dm, QStringLiteral("select ") +
                TotalsColumns(QStringLiteral("zsl"), QStringLiteral("zje"), QStringLiteral("zkhje")) +
                QStringLiteral(" from x_djhzb where") + lines.sql);
    lines.bindTo(totals);
    totals.open();
    return ReadTotals(totals);
}

void OpenSummaryLines(TDemoDM& dm, const QString& djh) {
    dm.qhzmx.setSql(QStringLiteral("select * from x_djmxb where djh= :djh order by iid "));
    dm.qhzmx.bind(QStringLiteral("djh"), Text(djh));
    dm.qhzmx.openWhole(); // a bill is short: one read costs less than a cursor's round trips
}
