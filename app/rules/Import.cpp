#include "app/rules/Import.h"

#include "app/rules/DataMod.h"
#include "app/rules/HzSpell.h"
#include "app/rules/temp.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/WaitingList.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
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

private:
    static QSqlDatabase database() { return QSqlDatabase::database(TDemoDM::democnn, false); }
    QSqlQuery m_query;
};

double priceOf(const QString& text) {
    try {
        const double price = Convert::toFloat(text);
        return std::isfinite(price) ? price : 0;
    } catch (const ConversionError&) {
        return 0;
    }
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
            throw AppError(
                QStringLiteral("导入第%1行时出错，没有导入任何数据：%2").arg(rows[i].sheetRow).arg(e.text()));
        }
        if (progress)
            progress(int(i + 1), int(rows.size()));
    }
    transaction.commit();
}

} // namespace

QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet) {
    QList<GoodsRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        GoodsRow row{r + 1, sheet.cell(r, 0), sheet.cell(r, 1), sheet.cell(r, 2), priceOf(sheet.cell(r, 3))};
        if (!row.name.isEmpty())
            rows << row;
    }
    return rows;
}

QList<CallRow> ReadCallRows(const XlsReader& sheet, const QString& width) {
    QList<CallRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString topic = sheet.cell(r, 0);
        const QString text = sheet.cell(r, 1);
        if (topic.isEmpty() || text.isEmpty())
            continue;
        const QDateTime moment = momentOf(sheet.cell(r, 2)).value_or(Convert::now());
        rows << CallRow{r + 1, topic, PadEntryText(text, width), Convert::dateTimeText(moment),
                        Convert::dateText(moment.date())};
    }
    return rows;
}

void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress) {
    Prepared remove(QStringLiteral("delete from x_spmcb where spmc= :spmc and xhgg= :xhgg "));
    Prepared insert(
        QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values(:spmc,:xhgg,:dw,:dj,:pyzjh)"));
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
    // A group's number and position, read once: later rows of the group find the group they wrote.
    struct Group {
        QString number;
        int position;
    };
    QHash<QString, Group> groups;
    writeAll(rows, progress, [&](const CallRow& row) {
        CheckTextLengths({{QStringLiteral("议题"), row.topic}, {QStringLiteral("登记内容"), row.entry}});
        const QString key = row.topic + QChar(0) + row.day;
        auto group = groups.constFind(key);
        if (group == groups.cend())
            group = groups.insert(key,
                                  {GetTopicNumber(dm, row.topic, row.day), GetTopicPosition(dm, row.topic, row.day)});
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
