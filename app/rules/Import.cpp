#include "app/rules/Import.h"

#include "app/rules/DataMod.h"
#include "app/rules/HzSpell.h"
#include "app/rules/temp.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "platform/data/PinyinKey.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/WaitingList.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A statement prepared once and run for every row.
class Prepared {
public:
    explicit Prepared(const QString& sql) : m_query(database()) {
        if (!m_query.prepare(Dialect::prepare(sql, Dialect::kindOf(database()))))
            throw DbError(m_query.lastError().text());
    }
    Prepared& bind(const QString& name, const QVariant& value) {
        m_query.bindValue(QLatin1Char(':') + name, value);
        return *this;
    }
    void exec() {
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
    }
    // Runs the query and reads its first row, if any.
    template <class T> std::optional<T> first(const std::function<T(const QSqlQuery&)>& read) {
        exec();
        std::optional<T> value;
        if (m_query.next())
            value = read(m_query);
        m_query.finish();
        return value;
    }

private:
    static QSqlDatabase database() { return QSqlDatabase::database(TDemoDM::democnn, false); }
    QSqlQuery m_query;
};

AppError rowError(int sheetRow, const QString& text) {
    return AppError(QStringLiteral("导入第%1行时出错，没有导入任何数据：%2").arg(sheetRow).arg(text));
}

// A number written with thousands separators ("1,234.50") loses them; other text stays as it is.
QString withoutGrouping(const QString& text) {
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    return grouped.match(text).hasMatch() ? QString(text).remove(QLatin1Char(',')) : text;
}

// A price that is not a number counts as 0; one beyond the money bound refuses the sheet.
double priceOf(const QString& text, int sheetRow) {
    double price = 0;
    try {
        price = Convert::toFloat(withoutGrouping(text));
    } catch (const ConversionError&) {
        return 0;
    }
    if (std::fabs(price) > MaxAmount)
        throw rowError(sheetRow, AmountBoundMessage(text));
    return RoundAmount(price, PriceDecimals);
}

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

// Runs the rows in one write transaction; an error names the sheet row it stopped at.
template <class Row, class Write>
void writeAll(const QList<Row>& rows, const ImportProgress& progress, Write write) {
    Transaction transaction(TDemoDM::democnn);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        try {
            write(rows[i]);
        } catch (const AppError& e) {
            throw rowError(rows[i].sheetRow, e.text());
        }
        if (progress)
            progress(int(i + 1), int(rows.size()));
    }
    transaction.commit();
}

} // namespace

QString ImportReport(int imported, const SkippedRows& skipped) {
    QString report =
        QStringLiteral("导入%1行，跳过%2行").arg(imported).arg(skipped.emptyKey + skipped.emptyText);
    QStringList why;
    if (skipped.emptyKey > 0)
        why << QStringLiteral("%1为空%2行").arg(skipped.keyName).arg(skipped.emptyKey);
    if (skipped.emptyText > 0)
        why << QStringLiteral("内容为空%1行").arg(skipped.emptyText);
    if (!why.isEmpty())
        report += QStringLiteral("（") + why.join(QStringLiteral("，")) + QStringLiteral("）");
    report += QStringLiteral("。");
    if (!skipped.inMergedArea.isEmpty()) {
        QStringList rows;
        for (int row : skipped.inMergedArea)
            rows << QString::number(row);
        report +=
            QStringLiteral("\n第%1行在合并单元格内：合并单元格的值只在合并区域的第一行，其余各行按空值跳过。")
                .arg(rows.join(QStringLiteral("、")));
    }
    return report;
}

namespace {

// Counts a row the column rules skip; `emptyColumn` is the empty cell that skipped it.
void countSkipped(SkippedRows* skipped, const XlsReader& sheet, int r, int emptyColumn,
                  int SkippedRows::*counter) {
    if (!skipped)
        return;
    ++(skipped->*counter);
    if (sheet.inMergedArea(r, emptyColumn))
        skipped->inMergedArea << r + 1;
}

bool allEmpty(const QStringList& cells) {
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) { return cell.isEmpty(); });
}

} // namespace

QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet, SkippedRows* skipped) {
    if (skipped) {
        *skipped = SkippedRows();
        skipped->keyName = QStringLiteral("商品名称");
    }
    QList<GoodsRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QStringList cells{sheet.cell(r, 0), sheet.cell(r, 1), sheet.cell(r, 2), sheet.cell(r, 3)};
        if (allEmpty(cells))
            continue;
        if (cells[0].isEmpty()) {
            countSkipped(skipped, sheet, r, 0, &SkippedRows::emptyKey);
            continue;
        }
        rows << GoodsRow{r + 1, cells[0], cells[1], cells[2], priceOf(cells[3], r + 1)};
    }
    return rows;
}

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
            countSkipped(skipped, sheet, r, 0, &SkippedRows::emptyKey);
            continue;
        }
        if (text.isEmpty()) {
            countSkipped(skipped, sheet, r, 1, &SkippedRows::emptyText);
            continue;
        }
        const QDateTime moment = momentOf(sheet.cell(r, 2)).value_or(Convert::now());
        rows << CallRow{r + 1, topic, PadEntryText(text, width), Convert::dateTimeText(moment),
                        Convert::dateText(moment.date())};
    }
    return rows;
}

void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress) {
    Prepared remove(QStringLiteral("delete from x_spmcb where spmc= :spmc and xhgg= :xhgg "));
    Prepared insert(QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh,spxh_key) "
                                   "values(:spmc,:xhgg,:dw,:dj,:pyzjh,:spxh_key)"));
    const Dialect::Kind kind = Dialect::kindOf(QSqlDatabase::database(TDemoDM::democnn, false));
    writeAll(rows, progress, [&](const GoodsRow& row) {
        CheckTextLengths({{QStringLiteral("商品名称"), row.name},
                          {QStringLiteral("规格"), row.spec},
                          {QStringLiteral("单位"), row.unit}});
        remove.bind(QStringLiteral("spmc"), row.name).bind(QStringLiteral("xhgg"), row.spec).exec();
        insert.bind(QStringLiteral("spmc"), row.name)
            .bind(QStringLiteral("xhgg"), row.spec)
            .bind(QStringLiteral("dw"), row.unit)
            .bind(QStringLiteral("dj"), row.price)
            .bind(QStringLiteral("pyzjh"), GetPinyinInitials(row.name))
            .bind(QStringLiteral("spxh_key"), pinyinSortKey({row.name, row.spec}, kind))
            .exec();
    });
    dm.qsp.setSql(QStringLiteral("select * from x_spmcb order by iid "));
    dm.qsp.open();
    dm.qcx.close();
}

void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress) {
    const QString waiting = QStringLiteral("否");
    Prepared removeGroup(QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "));
    Prepared insertGroup(
        QStringLiteral("insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values(:drq,:dqyt,:zdhm,:zt,:pxid)"));
    Prepared removeEntry(QStringLiteral("delete from x_waitb where xm= :xm and drq= :drq and dqyt= :dqyt "));
    Prepared insertEntry(QStringLiteral(
        "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(:xm,:drq,:sj,:zt,:dqyt,:zdhm,:pxid)"));
    Prepared removeTopic(QStringLiteral("delete from x_dqytb where dqyt= :dqyt  "));
    Prepared insertTopic(QStringLiteral("insert into x_dqytb(dqyt) values(:dqyt)"));
    // A group's number and position, read once: later rows of the group find the group they wrote. A new
    // group of a day takes the day's next number and position; after the first, they are counted here
    // instead of being read again.
    struct Group {
        QString number;
        int position;
    };
    QHash<QString, Group> groups;
    QHash<QString, Group> newestOfDay;
    Prepared findGroup(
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
    writeAll(rows, progress, [&](const CallRow& row) {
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
