/*
 * Finds the previous or next saved bill of a day in x_djhzb by comparing numbers as text, and
 * reads one saved header into display texts.
 */
#include "bills/rules/BillMoves.h"

#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"

QString NeighbourBill(const TDemoDM& dm, const QString& number, int direction, const QDate& day) {
    const QString dayStart = day.toString(QStringLiteral("yyyyMMdd"));
    const QString nextDayStart = day.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    // The serial of the given number is put after the chosen day's yyyyMMdd, so the search stays
    // within that day even when the number itself carries another one.
    const QString current = dayStart + number.mid(8, 6);
    Query q = RuleQuery(dm, direction < 0
                                ? QStringLiteral("select max(djh) as expr1001 from x_djhzb where djh>= :low "
                                                 "and djh< :high ")
                                : QStringLiteral("select min(djh) as expr1001 from x_djhzb where djh> :low "
                                                 "and djh< :high "));
    // Going back takes the largest number from the day's start up to, but not including, current;
    // going forward takes the smallest number after current and before the next day's start.
    q.bind(QStringLiteral("low"), direction < 0 ? dayStart : current);
    q.bind(QStringLiteral("high"), direction < 0 ? current : nextDayStart);
    q.open();
    return q.text(QStringLiteral("expr1001"));
}

SavedHeader ReadSavedHeader(const TDemoDM& dm, const QString& number) {
    Query q = RuleQuery(dm, QStringLiteral("select * from x_djhzb where djh= :djh "));
    q.bind(QStringLiteral("djh"), number);
    q.open();
    SavedHeader h;
    // An unknown number gives found false with every text empty.
    if (q.isEmpty())
        return h;
    h.found = true;
    h.salesman = q.text(QStringLiteral("ywy"));
    h.payMethod = q.text(QStringLiteral("skfs"));
    // Stored numbers become texts in the general format for the boxes.
    h.received = Convert::generalText(q.number(QStringLiteral("ssje")));
    h.change = Convert::generalText(q.number(QStringLiteral("zlje")));
    h.remark = q.text(QStringLiteral("bzsm"));
    h.tableNumber = q.text(QStringLiteral("zbh"));
    return h;
}
