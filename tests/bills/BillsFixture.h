// A fresh database with the settings and the data module pointed at it, a fixed clock (2024-05-07),
// recorded message boxes, and small readers and writers of the bill tables.
#pragma once

#include "AppGlobals.h"
#include "platform/data/Convert.h"
#include "platform/ui/MessageBox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class BillsFixture : public AppGlobals {
public:
    static inline const QString Today = QStringLiteral("2024-05-07");
    static inline const QString TodayPrefix = QStringLiteral("20240507");

    BillsFixture() {
        settings->setDeskId(QStringLiteral("desk-a"));
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
        Msg::setHandler([this](Msg::Kind kind, const QString& title, const QString& text) {
            boxes << (kind == Msg::Kind::Question ? title + QLatin1Char('|') + text : text);
            return answer;
        });
    }

    ~BillsFixture() {
        Msg::setHandler({});
        Convert::setFixedNow({});
    }

    Dialect::Kind kind() const { return db->kind(); }

    // Every row of a select, each as its fields' texts joined by "/" (NULL reads as "<null>").
    static QStringList rows(const QString& sql) { return sqlRows(sql, QLatin1Char('/')); }
    static QString scalar(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    static int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }

    // Makes every insert into the table fail, as a broken disk or a lost connection would.
    void failInserts(const QString& table) {
        if (kind() == Dialect::Kind::Sqlite) {
            exec(QStringLiteral(
                     "create trigger fail_%1 before insert on %1 begin select raise(abort, 'injected'); end")
                     .arg(table));
            return;
        }
        exec(QStringLiteral(
            "create or replace function fail_insert() returns trigger as $$ begin raise exception "
            "'injected'; end $$ language plpgsql"));
        exec(QStringLiteral(
                 "create trigger fail_%1 before insert on %1 for each row execute function fail_insert()")
                 .arg(table));
    }

    // A saved bill of today's serial with lines of the given goods (quantity 1, price 10 each).
    static void saveBill(const QString& serial, const QStringList& goods, const QString& day = Today) {
        const QString djh = QString(day).remove(QLatin1Char('-')) + serial;
        for (const QString& g : goods)
            exec(QStringLiteral(
                     "insert into x_djmxb(djh,khmc,drq,jsr,spmc,sl,dj,je,zkhje,sgdh) values('%1','张三','%2',"
                     "'收银甲','%3',1,10,10,10,'007')")
                     .arg(djh, day, g));
        exec(QStringLiteral(
                 "insert into x_djhzb(djh,khmc,drq,jsr,zsl,zje,zkhje,ywy,skfs,sgdh,bzsm,ssje,zlje,zbh) "
                 "values('%1','张三','%2','收银甲',%3,%4,%4,'业务乙','微信','007','加急',100,%5,'8号')")
                 .arg(djh, day)
                 .arg(goods.size())
                 .arg(goods.size() * 10)
                 .arg(100 - goods.size() * 10));
        fillSortKeys();
    }

    QStringList boxes;
    bool answer = true;
};
