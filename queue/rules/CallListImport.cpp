#include "queue/rules/CallListImport.h"

#include "app/rules/DataMod.h"
#include "app/rules/temp.h"
#include "platform/data/Convert.h"
#include "platform/data/TextLimit.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/WaitingList.h"

#include <QHash>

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

void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress) {
    const QString waiting = QStringLiteral("否");
    ImportStatement removeGroup(QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "));
    ImportStatement insertGroup(
        QStringLiteral("insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values(:drq,:dqyt,:zdhm,:zt,:pxid)"));
    ImportStatement removeEntry(
        QStringLiteral("delete from x_waitb where xm= :xm and drq= :drq and dqyt= :dqyt "));
    ImportStatement insertEntry(QStringLiteral(
        "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(:xm,:drq,:sj,:zt,:dqyt,:zdhm,:pxid)"));
    ImportStatement removeTopic(QStringLiteral("delete from x_dqytb where dqyt= :dqyt  "));
    ImportStatement insertTopic(QStringLiteral("insert into x_dqytb(dqyt) values(:dqyt)"));
    // A group's number and position, read once: later rows of the group find the group they wrote. A new
    // group of a day takes the day's next number and position; after the first, they are counted here
    // instead of being read again.
    struct Group {
        QString number;
        int position;
    };
    QHash<QString, Group> groups;
    QHash<QString, Group> newestOfDay;
    ImportStatement findGroup(
        QStringLiteral("select zdhm, pxid from x_waitbhz where drq= :drq and dqyt= :dqyt order by iid"));
    const auto groupOf = [&](const CallRow& row) -> Group {
        if (const std::optional<Group> stored =
                findGroup.bind(QStringLiteral("drq"), row.day)
                    .bind(QStringLiteral("dqyt"), row.topic)
                    .first<Group>([](const QSqlQuery& q) {
                        return Group{q.value(0).toString(), q.value(1).toInt()};
                    }))
            return *stored;
        auto newest = newestOfDay.find(row.day);
        if (newest == newestOfDay.end())
            newest = newestOfDay.insert(
                row.day, {GetTopicNumber(dm, row.topic, row.day), GetTopicPosition(dm, row.topic, row.day)});
        else
            *newest = {QString::number(newest->number.toInt() + 1).rightJustified(5, QLatin1Char('0')),
                       newest->position + 1};
        return *newest;
    };
    WriteImportRows(rows, progress, [&](const CallRow& row) {
        CheckTextLengths({{QStringLiteral("议题"), row.topic}, {QStringLiteral("登记内容"), row.entry}});
        const QString key = row.topic + QChar(0) + row.day;
        auto group = groups.constFind(key);
        if (group == groups.cend())
            group = groups.insert(key, groupOf(row));
        removeGroup.bind(QStringLiteral("dqyt"), row.topic).bind(QStringLiteral("drq"), row.day).exec();
        insertGroup.bind(QStringLiteral("drq"), row.day)
            .bind(QStringLiteral("dqyt"), row.topic)
            .bind(QStringLiteral("zdhm"), group->number)
            .bind(QStringLiteral("zt"), waiting)
            .bind(QStringLiteral("pxid"), group->position)
            .exec();
        removeEntry.bind(QStringLiteral("xm"), row.entry)
            .bind(QStringLiteral("drq"), row.day)
            .bind(QStringLiteral("dqyt"), row.topic)
            .exec();
        insertEntry.bind(QStringLiteral("xm"), row.entry)
            .bind(QStringLiteral("drq"), row.day)
            .bind(QStringLiteral("sj"), row.moment)
            .bind(QStringLiteral("zt"), waiting)
            .bind(QStringLiteral("dqyt"), row.topic)
            .bind(QStringLiteral("zdhm"), group->number)
            .bind(QStringLiteral("pxid"), group->position)
            .exec();
        removeTopic.bind(QStringLiteral("dqyt"), row.topic).exec();
        insertTopic.bind(QStringLiteral("dqyt"), row.topic).exec();
    });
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
