#include "bills/rules/QueryConditions.h"

#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"

#include <QDate>
#include <algorithm>

namespace {

QString startsWith(const QString& text) {
    return Dialect::likeLiteral(text) + QLatin1Char('%');
}

// Where the days lie among the stored lines' days; each of min and max alone reads one end of the day
// index.
DayShares storedDayShares(const TDemoDM& dm, const QString& from, const QString& to) {
    Query q = RuleQuery(dm, QStringLiteral("select (select min(drq) from x_djmxb) as first,"
                                           "(select max(drq) from x_djmxb) as last"));
    q.open();
    const QDate first = QDate::fromString(q.text(QStringLiteral("first")), Qt::ISODate);
    const QDate last = QDate::fromString(q.text(QStringLiteral("last")), Qt::ISODate);
    const QDate keptFrom = from.isEmpty() ? first : std::max(first, QDate::fromString(from, Qt::ISODate));
    const QDate keptTo = to.isEmpty() ? last : std::min(last, QDate::fromString(to, Qt::ISODate));
    if (!first.isValid() || !last.isValid() || !keptFrom.isValid() || !keptTo.isValid())
        return {0, 0};
    const double days = double(first.daysTo(last) + 1);
    return {std::min(double(first.daysTo(keptFrom)), days) / days,
            std::max(double(keptFrom.daysTo(keptTo) + 1), 0.0) / days};
}

} // namespace

ConditionLines BuildConditions(const TDemoDM& dm, const QueryConditions& c) {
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
    if (!from.isEmpty() || !to.isEmpty()) {
        const Dialect::Kind kind = RuleDialect(dm);
        out.days = storedDayShares(dm, from, to);
        // SQLite guesses that any range keeps a small share and sorts all a year's lines before the
        // first row shows; a range that keeps a quarter of the days or more should walk the index of the
        // list's order. Below a quarter its guess stands: walking bill numbers (which start with the
        // day) to a range late in the year would pass most lines first.
        const double share = kind == Dialect::Kind::Sqlite && out.days.kept >= 0.25 ? out.days.kept : 0;
        // The first bound carries the range's share, a second one keeps every row the first kept.
        const auto bound = [&](const QString& condition, bool first) {
            return share > 0 ? Dialect::withShare(condition, first ? share : 1.0, kind) : condition;
        };
        if (!from.isEmpty()) {
            out.sql += QStringLiteral(" and %1 ").arg(bound(QStringLiteral("drq>= :rq0 "), true));
            out.values[QStringLiteral("rq0")] = from;
        }
        if (!to.isEmpty()) {
            out.sql += QStringLiteral(" and %1 ").arg(bound(QStringLiteral("drq<= :rq1 "), from.isEmpty()));
            out.values[QStringLiteral("rq1")] = to;
        }
    }
    if (!c.payMethod.isEmpty() && c.payMethod != QStringLiteral("所有")) {
        out.sql += QStringLiteral(" and skfs= :skfs ");
        out.values[QStringLiteral("skfs")] = c.payMethod;
    }
    return out;
}
