#include "bills/rules/SalesAnalysis.h"

#include "app/rules/RuleQuery.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

namespace {

// Groups on the stored text as it is (cheap on a year of lines); only the short result is put in
// pinyin order.
QString listSql(const TDemoDM& dm, AnalysisBy by) {
    const QString range = QStringLiteral(" from x_djmxb where drq>= :rq0 and drq<= :rq1 ");
    const QString sums = TotalsColumns(QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("zkhje"));
    if (by == AnalysisBy::Customer) {
        // Bills without a customer, whether the name is empty or missing, are one walk-in group, first.
        const QString customer = QStringLiteral("coalesce(khmc,'')");
        return QStringLiteral("select %1 as khmc, ").arg(customer) + sums + range +
               QStringLiteral("group by %1 order by %2").arg(customer, PinyinOrder(dm, customer));
    }
    return QStringLiteral("select spmc,xhgg, ") + sums + range +
           QStringLiteral("group by spmc,xhgg order by ") + PinyinOrder(dm, QStringLiteral("spmc")) +
           QLatin1Char(',') + PinyinOrder(dm, QStringLiteral("xhgg"));
}

} // namespace

QString AnalysisDateProblem(const QString& fromText, const QString& toText) {
    if (fromText.isEmpty() || toText.isEmpty())
        return QStringLiteral("日期不能为空！");
    try {
        Convert::toDate(fromText);
        Convert::toDate(toText);
    } catch (const ConversionError&) {
        return QStringLiteral("日期格式不对！");
    }
    return {};
}

SumTotals OpenSalesAnalysis(TDemoDM& dm, SqlDataSet& list, AnalysisBy by, const QString& fromText,
                            const QString& toText) {
    const QString from = Convert::normalDateText(fromText);
    const QString to = Convert::normalDateText(toText);
    list.setSql(listSql(dm, by));
    list.bind(QStringLiteral("rq0"), from);
    list.bind(QStringLiteral("rq1"), to);
    list.openWhole();

    // The groups cover every line of the range, so their sums add up to its totals: the lines are
    // read once.
    double quantity = 0, amount = 0, discounted = 0;
    const int rows = list.recordCount();
    for (int row = 0; row < rows; ++row) {
        quantity += list.valueAt(row, QStringLiteral("expr1001")).toDouble();
        amount += list.valueAt(row, QStringLiteral("expr1002")).toDouble();
        discounted += list.valueAt(row, QStringLiteral("expr1003")).toDouble();
    }
    return RoundedTotals(quantity, amount, discounted);
}
