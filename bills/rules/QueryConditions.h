// The conditions the bill query pages share: the boxes' texts turned into lines of SQL after a
// "where" and the values they bind, on the columns x_djmxb and x_djhzb have in common.
#pragma once

#include <QString>
#include <QVariantMap>

class TDemoDM;

struct QueryConditions {
    QString customer;  // customer name or its pinyin initials, matched at the start; empty: either is present
    QString number;    // bill number or queue number, matched at the start
    QString goods;     // goods name, goods code or model, matched at the start (bill lines only)
    QString from, to;  // first and last day as typed; empty: no bound
    QString payMethod; // empty or "所有": every method
};

// Where a day range lies among the stored lines' days, as shares (0 to 1) of the days from the first
// stored day to the last: those before the range and those in it. No range keeps every day; a range
// keeps none when nothing is stored.
struct DayShares {
    double before = 0;
    double kept = 1;
};

struct ConditionLines {
    QString sql;        // " (khmc like ... ) and ... ", to follow "where"
    QVariantMap values; // parameter name (without the colon) -> value
    DayShares days;     // where the day range lies, for planning the statement

    // Binds every value on a Query or SqlDataSet.
    template <class Statement> void bindTo(Statement& statement) const {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            statement.bind(it.key(), it.value());
    }
};

// Typed text is matched literally; the days are bound as the stored date texts, so both days count.
// Throws ConversionError for a day that is not a date, before anything else is done.
ConditionLines BuildConditions(const TDemoDM& dm, const QueryConditions& conditions);
