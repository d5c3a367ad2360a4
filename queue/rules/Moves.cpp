// Moves: reordering today's topic groups.
#include "queue/rules/Moves.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "queue/rules/Calls.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingList.h"

#include <QHash>

namespace {

// The group the clerk chose was called or deleted on another desk since the list showed it.
const QString kGroupGone =
    QStringLiteral("所选的议题组已不存在（可能已被其他工作站叫号或删除），请刷新后再试。");

// One renumbering statement, prepared once for all the groups of the day.
class Renumbering {
public:
    Renumbering(const TDemoDM& dm, const QString& sql) : m_query(RuleQuery(dm, sql)) { m_query.prepare(); }
    void run(int position, const QString& zdhm, const QString& day) {
        m_query.bind(QStringLiteral("t0"), position);
        m_query.bind(QStringLiteral("t1"), zdhm);
        m_query.bind(QStringLiteral("drq"), day);
        m_query.exec();
    }

private:
    Query m_query;
};

// Today's groups in calling order, with the position each holds now.
struct DayGroups {
    QStringList order;
    QList<qint64> positions;
};

DayGroups readDayGroups(const TDemoDM& dm) {
    Query qcx = RuleQuery(
        dm,
        QStringLiteral("select zdhm,pxid from x_waitbhz where drq= :drq and zt= :zt order by drq,pxid,iid "));
    qcx.bind(QStringLiteral("drq"), Convert::todayText());
    qcx.bind(QStringLiteral("zt"), QStringLiteral("否"));
    qcx.open();
    DayGroups groups;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        groups.order << qcx.text(QStringLiteral("zdhm"));
        groups.positions << qcx.integer(QStringLiteral("pxid"));
    }
    return groups;
}

// A text array literal for the server ("{"a","b"}").
QString textArray(const QStringList& texts) {
    QStringList quoted;
    quoted.reserve(texts.size());
    for (QString t : texts)
        quoted << QLatin1Char('"') +
                      t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                          .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Gives each changed group (and its entries) its new position. On the server one statement per
// table, since a round trip per group costs more than the work; the last position given to a
// number holds, as when each change is written in turn.
void writePositions(TDemoDM& dm, const QList<QPair<QString, int>>& changes, const QString& day) {
    if (RuleDialect(dm) == Dialect::Kind::Sqlite) {
        Renumbering groups(dm,
                           QStringLiteral("update x_waitbhz set pxid= :t0 where zdhm= :t1 and drq= :drq "));
        Renumbering entries(dm,
                            QStringLiteral("update x_waitb set pxid= :t0 where zdhm= :t1 and drq= :drq "));
        for (const auto& [zdhm, k] : changes) {
            groups.run(k, zdhm, day);
            entries.run(k, zdhm, day);
        }
        return;
    }
    QHash<QString, int> last;
    QStringList numbers;
    for (const auto& [zdhm, k] : changes) {
        if (!last.contains(zdhm))
            numbers << zdhm;
        last.insert(zdhm, k);
    }
    QStringList positions;
    for (const QString& zdhm : numbers)
        positions << QString::number(last.value(zdhm));
    for (const QString& table : {QStringLiteral("x_waitbhz"), QStringLiteral("x_waitb")}) {
        Query q = RuleQuery(
            dm,
            QStringLiteral("update %1 set pxid= m.k from unnest(cast(:zs as text[]), cast(:ks as bigint[])) "
                           "as m(zdhm, k) where %1.drq= :drq and %1.zdhm= m.zdhm ")
                .arg(table));
        q.bind(QStringLiteral("zs"), textArray(numbers));
        q.bind(QStringLiteral("ks"), QLatin1Char('{') + positions.join(QLatin1Char(',')) + QLatin1Char('}'));
        q.bind(QStringLiteral("drq"), day);
        q.exec();
    }
}

// Gives the k-th group of the new order (and its entries) position k, skipping the groups that hold
// it already, and stores the first waiting topic as the next topic. Inside the caller's transaction.
void renumber(TDemoDM& dm, const DayGroups& before, const QStringList& order) {
    QHash<QString, qint64> held; // a day holds thousands of groups: no search through the list per group
    held.reserve(before.order.size());
    for (qsizetype i = before.order.size() - 1; i >= 0; --i)
        held.insert(before.order[i], before.positions[i]); // the first of a repeated number counts
    QList<QPair<QString, int>> changes;
    for (int k = 1; k <= order.size(); ++k) {
        const auto was = held.constFind(order[k - 1]);
        if (was == held.cend() || *was != k)
            changes.append({order[k - 1], k});
    }
    writePositions(dm, changes, Convert::todayText());
    Query qup = RuleQuery(dm, QStringLiteral("update x_xytb set xyt= :t0 "));
    qup.bind(QStringLiteral("t0"), FirstWaitingTopic(dm));
    qup.exec();
}

// Reads today's order under the queue's lock, lets the move rearrange it and renumbers what changed.
// The move returns its message and whether to renumber.
template <class Move> QString moveGroups(TDemoDM& dm, Move move) {
    QString message;
    {
        QueueTransaction transaction(dm);
        const DayGroups before = readDayGroups(dm);
        QStringList order = before.order;
        bool changed = false;
        message = move(order, changed);
        if (!changed)
            return message;
        renumber(dm, before, order);
        transaction.commit();
    }
    LoadTodayWaitingList(dm);
    return message;
}

} // namespace

QStringList TodayGroupOrder(const TDemoDM& dm) {
    return readDayGroups(dm).order;
}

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

QString MoveTopicGroupOneStep(TDemoDM& dm, const QString& zdhm, int direction) {
    return moveGroups(dm, [&](QStringList& order, bool& changed) -> QString {
        const qsizetype i = order.indexOf(zdhm);
        if (i < 0)
            return kGroupGone;
        if (direction < 0 && i == 0)
            return QStringLiteral("已经在最前面，无法再往前移。");
        if (direction > 0 && i == order.size() - 1)
            return QStringLiteral("已经在最后面，无法再往后移。");
        order.swapItemsAt(i, i + direction);
        changed = true;
        return {};
    });
}

QString MoveTopicGroupBy(TDemoDM& dm, const QString& zdhm, int places) {
    if (places == 0)
        return {};
    return moveGroups(dm, [&](QStringList& order, bool& changed) -> QString {
        if (!order.contains(zdhm))
            return kGroupGone;
        const MoveResult moved = MoveListItemBy(order, zdhm, places);
        changed = !moved.stop;
        return moved.message;
    });
}
