#include "queue/rules/CallListImport.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "app/rules/temp.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Statement.h"
#include "platform/data/TextLimit.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingList.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// A date ("YYYY-MM-DD" or with "/", one-digit month and day allowed) with an optional time.
std::optional<QDateTime> momentOf(const QString& text) {
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (text.isEmpty() || parts.size() > 2)
        return std::nullopt;
    QDate date;
    try {
        date = Convert::toDate(QString(parts[0]).replace(QLatin1Char('/'), QLatin1Char('-')));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    QTime time(0, 0);
    if (parts.size() == 2) {
        time = QTime::fromString(parts[1], QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("H:mm"));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

} // namespace

QList<CallRow> ReadCallRows(const XlsReader& sheet, const QString& width, SkippedRows* skipped) {
    if (skipped) {
        *skipped = SkippedRows();
        skipped->keyName = QStringLiteral("议题");
    }
    QList<CallRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString topic = sheet.cell(r, 0);
        const QString text = sheet.cell(r, 1);
        if (topic.isEmpty() && text.isEmpty() && sheet.cell(r, 2).isEmpty())
            continue;
        if (topic.isEmpty()) {
            CountSkipped(skipped, sheet, r, 0, &SkippedRows::emptyKey);
            continue;
        }
        if (text.isEmpty()) {
            CountSkipped(skipped, sheet, r, 1, &SkippedRows::emptyText);
            continue;
        }
        const QDateTime moment = momentOf(sheet.cell(r, 2)).value_or(Convert::now());
        rows << CallRow{r + 1, topic, PadEntryText(text, width), Convert::dateTimeText(moment),
                        Convert::dateText(moment.date())};
    }
    return rows;
}

namespace {

// A topic's group of a day.
struct Group {
    QString number;
    int position = 0;
};

// A group stored before the import.
struct StoredGroup {
    QString topic;
    QVariant number, position;
};

// The groups of a day stored before the import, oldest first.
QList<StoredGroup> storedGroups(const TDemoDM& dm, const QString& day) {
    Query q =
        RuleQuery(dm, QStringLiteral("select dqyt, zdhm, pxid from x_waitbhz where drq= :drq order by iid"));
    q.bind(QStringLiteral("drq"), day);
    q.open();
    QList<StoredGroup> groups;
    for (q.first(); !q.eof(); q.next())
        groups.append({q.text(QStringLiteral("dqyt")), q.value(QStringLiteral("zdhm")),
                       q.value(QStringLiteral("pxid"))});
    return groups;
}

// The groups the rows belong to, by topic and day, as writing the rows one by one gives them: a topic
// stored on the day keeps its first group; a new one takes the day's next number and position after the
// groups the day holds when the import comes to it (each earlier topic of the import has one group then).
class GroupsOfRows {
public:
    explicit GroupsOfRows(TDemoDM& dm) : m_dm(dm) {}

    Group of(const CallRow& row) {
        const QString key = row.topic + QChar(0) + row.day;
        if (const auto found = m_groups.constFind(key); found != m_groups.cend())
            return *found;
        auto day = m_days.find(row.day);
        if (day == m_days.end())
            day = m_days.insert(row.day, dayOf(row.day));
        Group group;
        if (const auto stored = day->firstOfTopic.constFind(row.topic); stored != day->firstOfTopic.cend())
            group = *stored;
        else if (!day->newest)
            group = *(day->newest = firstNew(*day));
        else
            group = *(day->newest = Group{NextTopicNumber(day->newest->number), day->newest->position + 1});
        day->seen.insert(row.topic);
        m_groups.insert(key, group);
        return group;
    }

private:
    struct Day {
        QList<StoredGroup> stored;
        QHash<QString, Group> firstOfTopic; // each stored topic's oldest group
        QSet<QString> seen; // topics of the import met so far: their later stored groups are replaced
        std::optional<Group> newest;
    };

    Day dayOf(const QString& date) const {
        Day day;
        day.stored = storedGroups(m_dm, date);
        for (const StoredGroup& g : std::as_const(day.stored)) {
            if (!day.firstOfTopic.contains(g.topic))
                day.firstOfTopic.insert(g.topic, {g.number.toString(), int(g.position.toLongLong())});
        }
        return day;
    }

    static Group firstNew(const Day& day) {
        QString number;
        std::optional<qint64> position;
        QSet<QString> kept;
        for (const StoredGroup& g : day.stored) {
            if (day.seen.contains(g.topic)) {
                if (kept.contains(g.topic))
                    continue;
                kept.insert(g.topic);
            }
            if (!g.number.isNull() && (number.isNull() || g.number.toString() > number))
                number = g.number.toString();
            if (!g.position.isNull())
                position = std::max(position.value_or(g.position.toLongLong()), g.position.toLongLong());
        }
        return {NextTopicNumber(number),
                NextTopicPosition(position ? QString::number(*position) : QString())};
    }

    TDemoDM& m_dm;
    QHash<QString, Group> m_groups;
    QHash<QString, Day> m_days;
};

} // namespace

void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress) {
    const QSqlDatabase db = QSqlDatabase::database(dm.connectionName(), false);
    // Under the queue's lock, as every other write of the queue: the groups read here stay the day's
    // until the commit, and the import takes its row locks in the order the other writes take them.
    QueueTransaction transaction(dm);
    GroupsOfRows groups(dm);
    QList<Group> groupOfRow;
    groupOfRow.reserve(rows.size());
    for (const CallRow& row : rows) {
        try {
            CheckTextLengths({{QStringLiteral("议题"), row.topic}, {QStringLiteral("登记内容"), row.entry}});
            groupOfRow << groups.of(row);
        } catch (const AppError& e) {
            throw ImportRowError(row.sheetRow, e.text());
        }
    }
    // A row replaces the stored entries of its text, day and topic, its group and its topic, and an
    // earlier row of the same: each is written once, as its last row left it and in that order.
    // On the server the table ends with the transaction. SQLite keeps it with the connection and empties it
    // at the end: it drops no table while a shown list's statement is open.
    const bool sqlite = RuleDialect(dm) == Dialect::Kind::Sqlite;
    runSql(db, QStringLiteral("create temporary table %1 call_import %2 as select xm, drq, sj, dqyt, zdhm, "
                              "pxid, iid as ord from x_waitb where 1=0")
                   .arg(sqlite ? QStringLiteral("if not exists") : QString(),
                        sqlite ? QString() : QStringLiteral("on commit drop")));
    BatchInsert lines(dm.connectionName(), QStringLiteral("call_import"),
                      {QStringLiteral("xm"), QStringLiteral("drq"), QStringLiteral("sj"),
                       QStringLiteral("dqyt"), QStringLiteral("zdhm"), QStringLiteral("pxid"),
                       QStringLiteral("ord")});
    QSet<QString> written;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const CallRow& row = rows[i];
        if (progress)
            progress(int(rows.size() - i), int(rows.size()));
        const QString entry = row.entry + QChar(0) + row.day + QChar(0) + row.topic;
        if (written.contains(entry))
            continue;
        written.insert(entry);
        try {
            lines.add({row.entry, row.day, row.moment, row.topic, groupOfRow[i].number,
                       groupOfRow[i].position, qint64(i)});
        } catch (const AppError& e) {
            throw ImportRowError(row.sheetRow, e.text());
        }
    }
    lines.finish();
    for (const char* sql :
         {"delete from x_waitbhz where iid in (select g.iid from call_import k join x_waitbhz g on "
          "g.drq = k.drq and g.dqyt = k.dqyt)",
          "delete from x_waitb where iid in (select e.iid from call_import k join x_waitb e on "
          "e.dqyt = k.dqyt and e.drq = k.drq and e.xm = k.xm)",
          "delete from x_dqytb where iid in (select t.iid from call_import k join x_dqytb t on t.dqyt = "
          "k.dqyt)",
          "insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) select drq, dqyt, zdhm, '否', pxid from call_import "
          "group by drq, dqyt, zdhm, pxid order by max(ord)",
          "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select xm, drq, sj, '否', dqyt, zdhm, pxid "
          "from call_import order by ord",
          "insert into x_dqytb(dqyt) select dqyt from call_import group by dqyt order by max(ord)"})
        runSql(db, QString::fromUtf8(sql));
    if (sqlite)
        runSql(db, QStringLiteral("delete from call_import"));
    transaction.commit();
    LoadTodayWaitingList(dm);
    dm.qcx.close();
}

SheetImport CallListSheetImport(TDemoDM& dm, const QString& width) {
    return KeepRows<CallRow>(
        [width](const XlsReader& sheet, SkippedRows* skipped) { return ReadCallRows(sheet, width, skipped); },
        [&dm](const QList<CallRow>& rows, const ImportProgress& progress) {
            ImportCallList(dm, rows, progress);
        });
}
