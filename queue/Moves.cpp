// Moves: reordering today's topic groups.
#include "queue/Moves.h"

#include "app/DataMod.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Transaction.h"
#include "queue/Calls.h"
#include "queue/WaitingList.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Today's date in Convert's text format; every read and update in this file matches drq against
// it.
QString today() { return Convert::dateText(Convert::today()); }

// One renumbering statement, prepared once for all the groups of the day.
class Renumbering {
public:
    // The statement is prepared on the democnn connection without opening it, and a prepare
    // failure throws DbError carrying the driver's text.
    explicit Renumbering(const QString& sql) : m_query(QSqlDatabase::database(TDemoDM::democnn, false)) {
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError().text());
    }
    // All three parameters are rebound on each call; an exec failure throws, so the caller never
    // reaches its commit.
    void run(int position, const QString& zdhm, const QString& day) {
        m_query.bindValue(QStringLiteral(":t0"), position);
        m_query.bindValue(QStringLiteral(":t1"), zdhm);
        m_query.bindValue(QStringLiteral(":drq"), day);
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
    }

private:
    QSqlQuery m_query;
};

} // namespace

// Lists the zdhm of today's x_waitbhz rows whose zt is 否, in pxid then iid order; qcx is closed
// afterwards so other code can reuse it.
QStringList TodayGroupOrder(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_waitbhz where drq= :drq and zt= :zt order by drq,pxid,iid "));
    dm.qcx.bind(QStringLiteral("drq"), today());
    dm.qcx.bind(QStringLiteral("zt"), QStringLiteral("否"));
    dm.qcx.open();
    QStringList order;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        order << dm.qcx.text(QStringLiteral("zdhm"));
    dm.qcx.close();
    return order;
}

// Positions are list indexes: in [A,B,C], moving C by -2 is move(2,0), giving [C,A,B]; by -3 the
// target index -1 lies above the top and the list is left unchanged.
MoveResult MoveListItemBy(QStringList& list, const QString& item, int places) {
    const qsizetype i = list.indexOf(item);
    if (i < 0)
        return {false, QStringLiteral("未找到目标: ") + item};
    if (i + places < 0)
        return {true, QStringLiteral("无法往前移 %1 位，已超出顶部边界。").arg(-qint64(places))};
    if (i + places >= list.size())
        return {true, QStringLiteral("无法往后移 %1 位，已超出底部边界。").arg(places)};
    list.move(i, i + places);
    return {};
}

// Swaps the group with its neighbour, then renumbers the whole day; an unknown group returns an
// empty message and writes nothing.
QString MoveTopicGroupOneStep(TDemoDM& dm, const QString& zdhm, int direction) {
    QStringList order = TodayGroupOrder(dm);
    const qsizetype i = order.indexOf(zdhm);
    if (i < 0)
        return {};
    if (direction < 0 && i == 0)
        return QStringLiteral("已经在最前面，无法再往前移。");
    if (direction > 0 && i == order.size() - 1)
        return QStringLiteral("已经在最后面，无法再往后移。");
    // direction is used as the index offset, so only -1 or +1 stays inside the bounds checked
    // above.
    order.swapItemsAt(i, i + direction);
    RenumberDay(dm, order);
    return {};
}

QString MoveTopicGroupBy(TDemoDM& dm, const QString& zdhm, int places) {
    if (places == 0)
        return {};
    QStringList order = TodayGroupOrder(dm);
    // Checked here because MoveListItemBy reports a missing item without setting stop.
    if (!order.contains(zdhm))
        return {};
    const MoveResult moved = MoveListItemBy(order, zdhm, places);
    if (moved.stop)
        return moved.message;
    RenumberDay(dm, order);
    return moved.message;
}

// Positions start at 1: for order [B,A,C], B's group row and entries get pxid 1, A gets 2, C gets
// 3. The current topic in x_xytb is set from FirstWaitingTopic after these updates and before the
// commit.
void RenumberDay(TDemoDM& dm, const QStringList& order) {
    const QString day = today();
    {
        Transaction transaction(TDemoDM::democnn);
        Renumbering groups(QStringLiteral("update x_waitbhz set pxid= :t0 where zdhm= :t1 and drq= :drq "));
        Renumbering entries(QStringLiteral("update x_waitb set pxid= :t0 where zdhm= :t1 and drq= :drq "));
        for (int k = 1; k <= order.size(); ++k) {
            groups.run(k, order[k - 1], day);
            entries.run(k, order[k - 1], day);
        }
        dm.qup.setSql(QStringLiteral("update x_xytb set xyt= :t0 "));
        dm.qup.bind(QStringLiteral("t0"), FirstWaitingTopic(dm));
        dm.qup.exec();
        transaction.commit();
    }
    // Reloaded once the transaction's scope has closed, after the commit.
    LoadTodayWaitingList(dm);
}
