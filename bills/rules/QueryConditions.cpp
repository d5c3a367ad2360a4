#include "bills/rules/QueryConditions.h"

#include "bills/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"

namespace {

QString startsWith(const QString& text) {
    return Dialect::likeLiteral(text) + QLatin1Char('%');
}

} // namespace

ConditionLines BuildConditions(TDemoDM& dm, const QueryConditions& c) {
    ConditionLines out;
    // Both days are read before the first line, so a bad one leaves nothing half built.
    const QString from = c.from.isEmpty() ? QString() : Convert::normalDateText(c.from);
    const QString to = c.to.isEmpty() ? QString() : Convert::normalDateText(c.to);

    if (c.customer.isEmpty()) {
        // What "like '%'" finds, without folding the case of every stored name (slow on the server).
        out.sql = QStringLiteral(" (khmc is not null or khzjh is not null ) ");
    } else {
        // A year of names is matched: no folding of every stored name through the collation.
        const Dialect::Kind kind = RuleDialect(dm);
        out.sql = QStringLiteral(" (%1 or %2 ) ")
                      .arg(Dialect::prefixMatch(QStringLiteral("khmc"), QStringLiteral("khmc"), kind),
                           Dialect::prefixMatch(QStringLiteral("khzjh"), QStringLiteral("khzjh"), kind));
        out.values[QStringLiteral("khmc")] = Dialect::prefixValue(c.customer, kind);
        out.values[QStringLiteral("khzjh")] = Dialect::prefixValue(c.customer, kind);
    }
    if (!c.number.isEmpty()) {
        out.sql += QStringLiteral(" and (djh like :djh escape '\\' or sgdh like :sgdh escape '\\' ) ");
        out.values[QStringLiteral("djh")] = startsWith(c.number);
        out.values[QStringLiteral("sgdh")] = startsWith(c.number);
    }
    if (!c.goods.isEmpty()) {
        out.sql += QStringLiteral(" and (spmc like :spmc escape '\\' or spzjh like :spzjh escape '\\' or "
                                  "xhgg like :xhgg escape '\\' ) ");
        for (const char* name : {"spmc", "spzjh", "xhgg"})
            out.values[QLatin1String(name)] = startsWith(c.goods);
    }
    if (!from.isEmpty()) {
        out.sql += QStringLiteral(" and drq>= :rq0 ");
        out.values[QStringLiteral("rq0")] = from;
    }
    if (!to.isEmpty()) {
        out.sql += QStringLiteral(" and drq<= :rq1 ");
        out.values[QStringLiteral("rq1")] = to;
    }
    if (!c.payMethod.isEmpty() && c.payMethod != QStringLiteral("所有")) {
        out.sql += QStringLiteral(" and skfs= :skfs ");
        out.values[QStringLiteral("skfs")] = c.payMethod;
    }
    return out;
}
