// WaitingDeletes: deleting waiting entries and the waiting-list query.
#include "queue/rules/WaitingDeletes.h"

#include "app/rules/DataMod.h"
#include "platform/data/Convert.h"
#include "platform/data/Transaction.h"
#include "queue/rules/WaitingList.h"

namespace {

// Runs the statements in order, each with :drq = today, in one transaction; then reloads today's list.
void deleteByDay(TDemoDM& dm, const QString& groupsSql, const QString& entriesSql) {
    {
        Transaction transaction(TDemoDM::democnn);
        for (const QString& sql : {groupsSql, entriesSql}) {
            dm.qup.setSql(sql);
            dm.qup.bind(QStringLiteral("drq"), Convert::todayText());
            dm.qup.exec();
        }
        transaction.commit();
    }
    LoadTodayWaitingList(dm);
}

} // namespace

void DeleteWaitingEntry(TDemoDM& dm, qint64 iid, const QString& topic) {
    {
        Transaction transaction(TDemoDM::democnn);
        dm.qup.setSql(QStringLiteral("delete from x_waitb where iid= :iid "));
        dm.qup.bind(QStringLiteral("iid"), iid);
        dm.qup.exec();
        dm.qcx.setSql(QStringLiteral("select count(*) as expr1001 from x_waitb where  dqyt= :dqyt and drq= :drq   "));
        dm.qcx.bind(QStringLiteral("dqyt"), topic);
        dm.qcx.bind(QStringLiteral("drq"), Convert::todayText());
        dm.qcx.open();
        const qint64 left = dm.qcx.integer(QStringLiteral("expr1001"));
        dm.qcx.close();
        if (left == 0) {
            dm.qup.setSql(QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "));
            dm.qup.bind(QStringLiteral("dqyt"), topic);
            dm.qup.bind(QStringLiteral("drq"), Convert::todayText());
            dm.qup.exec();
        }
        transaction.commit();
    }
    LoadTodayWaitingList(dm);
}

void DeleteTodayWaitingEntries(TDemoDM& dm) {
    deleteByDay(dm, QStringLiteral("delete from x_waitbhz  where drq= :drq "),
                QStringLiteral("delete from x_waitb where drq= :drq  "));
}

void DeleteOtherDaysWaitingEntries(TDemoDM& dm) {
    deleteByDay(dm, QStringLiteral("delete from x_waitbhz  where drq<> :drq "),
                QStringLiteral("delete from x_waitb where drq<> :drq  "));
}

void QueryWaitingList(TDemoDM& dm, const QString& topic, const QString& from, const QString& to) {
    QString sql = QStringLiteral("select * from x_waitb where 1=1 ");
    if (topic != QStringLiteral("所有"))
        sql += QStringLiteral(" and dqyt= :dqty ");
    if (!from.isEmpty())
        sql += QStringLiteral(" and drq>= :rq0 ");
    if (!to.isEmpty())
        sql += QStringLiteral(" and drq<= :rq1 ");
    sql += QStringLiteral("  order by drq,pxid,iid ");
    dm.qwcx.setSql(sql);
    if (topic != QStringLiteral("所有"))
        dm.qwcx.bind(QStringLiteral("dqty"), topic);
    if (!from.isEmpty())
        dm.qwcx.bind(QStringLiteral("rq0"), from);
    if (!to.isEmpty())
        dm.qwcx.bind(QStringLiteral("rq1"), to);
    dm.qwcx.open();
}
