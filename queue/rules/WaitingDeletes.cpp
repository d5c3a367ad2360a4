// WaitingDeletes: deleting waiting entries and the waiting-list query.
#include "queue/rules/WaitingDeletes.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingList.h"

namespace {

// Runs the statements in order, each with :drq = today, in one transaction; then reloads today's list.
void deleteByDay(TDemoDM& dm, const QString& groupsSql, const QString& entriesSql) {
    {
        // The transaction sits in its own block so it is committed and ended before the reload at
        // the end.
        QueueTransaction transaction(dm);
        for (const QString& sql : {groupsSql, entriesSql}) {
            Query qup = RuleQuery(dm, sql);
            // Each query is built fresh from its text, so :drq is bound again for each statement;
            // the groups go first, then the entries.
            qup.bind(QStringLiteral("drq"), Convert::todayText());
            qup.exec();
        }
        transaction.commit();
    }
    // Reloads today's waiting list, whether or not it was today's rows that were deleted.
    LoadTodayWaitingList(dm);
}

} // namespace

void DeleteWaitingEntry(TDemoDM& dm, qint64 iid, const QString& topic) {
    {
        QueueTransaction transaction(dm);
        // The entry is removed first, so the count below no longer includes it.
        Query qup = RuleQuery(dm, QStringLiteral("delete from x_waitb where iid= :iid "));
        qup.bind(QStringLiteral("iid"), iid);
        qup.exec();
        Query qcx = RuleQuery(
            dm,
            QStringLiteral("select count(*) as expr1001 from x_waitb where  dqyt= :dqyt and drq= :drq   "));
        qcx.bind(QStringLiteral("dqyt"), topic);
        qcx.bind(QStringLiteral("drq"), Convert::todayText());
        qcx.open();
        const qint64 left = qcx.integer(QStringLiteral("expr1001"));
        qcx.close();
        if (left == 0) {
            // qup is reused with a new statement, so both parameters are bound again.
            qup.setSql(QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "));
            qup.bind(QStringLiteral("dqyt"), topic);
            qup.bind(QStringLiteral("drq"), Convert::todayText());
            qup.exec();
        }
        transaction.commit();
    }
    // Runs after the block has closed the transaction.
    LoadTodayWaitingList(dm);
}

void DeleteTodayWaitingEntries(TDemoDM& dm) {
    // Deletes today's groups and entries, leaving other days alone.
    deleteByDay(dm, QStringLiteral("delete from x_waitbhz  where drq= :drq "),
                QStringLiteral("delete from x_waitb where drq= :drq  "));
}

void DeleteOtherDaysWaitingEntries(TDemoDM& dm) {
    deleteByDay(dm, QStringLiteral("delete from x_waitbhz  where drq<> :drq "),
                QStringLiteral("delete from x_waitb where drq<> :drq  "));
}

void QueryWaitingList(TDemoDM& dm, const QString& topic, const QString& from, const QString& to) {
    // Starts from "1=1" so that each filter can be appended as " and ...", whichever filters are
    // present.
    QString sql = QStringLiteral("select * from x_waitb where 1=1 ");
    if (topic != QStringLiteral("所有"))
        sql += QStringLiteral(" and dqyt= :dqty ");
    if (!from.isEmpty())
        sql += QStringLiteral(" and drq>= :rq0 ");
    if (!to.isEmpty())
        sql += QStringLiteral(" and drq<= :rq1 ");
    // With topic "所有" and both dates empty, the query returns every entry of every day and every
    // state, ordered by day, then position, then iid.
    sql += QStringLiteral("  order by drq,pxid,iid ");
    dm.qwcx.setSql(sql);
    // Each bind repeats the test that appended its clause, so the query never has a placeholder
    // without a value or a value without a placeholder.
    if (topic != QStringLiteral("所有"))
        dm.qwcx.bind(QStringLiteral("dqty"), topic);
    if (!from.isEmpty())
        dm.qwcx.bind(QStringLiteral("rq0"), from);
    if (!to.isEmpty())
        dm.qwcx.bind(QStringLiteral("rq1"), to);
    dm.qwcx.open();
}
