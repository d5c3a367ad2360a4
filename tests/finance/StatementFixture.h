// A fresh database with the data module pointed at it, a fixed clock (2024-06-01), recorded message
// boxes, and writers of bill lines and receipts for the statement of customer 甲.
#pragma once

#include "AppGlobals.h"
#include "platform/data/Convert.h"
#include "platform/ui/MessageBox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class StatementFixture : public AppGlobals {
public:
    // The logged-in operator the statements name.
    static inline const QString OperatorName = QStringLiteral("管理员");

    StatementFixture() {
        Convert::setFixedNow(QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
        session.userName = OperatorName;
        Msg::setHandler([this](Msg::Kind kind, const QString& title, const QString& text) {
            boxes << (kind == Msg::Kind::Question ? title + QLatin1Char('|') + text : text);
            return answer;
        });
    }
    ~StatementFixture() {
        Msg::setHandler({});
        Convert::setFixedNow({});
    }

    static QSqlDatabase database() { return QSqlDatabase::database(TDemoDM::democnn, false); }

    static void exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(database());
        bool ok = true;
        if (values.isEmpty()) {
            ok = q.exec(sql); // unprepared: QPSQL cannot prepare a function body
        } else {
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Every row of a select, each as its fields joined by "|": amounts with two decimals, NULL as "-".
    static QStringList rows(const QString& sql, const QString& connection = TDemoDM::democnn) {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(connection, false));
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    row << QStringLiteral("-");
                else if (v.typeId() == QMetaType::Double)
                    row << QString::number(v.toDouble(), 'f', 2);
                else
                    row << v.toString();
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    static QString scalar(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }

    // A saved bill line of customer 甲 (or another); the goods name is the bill number's line.
    static void line(const QString& day, const QString& bill, double amount,
                     const QString& customer = QStringLiteral("甲")) {
        exec(QStringLiteral("insert into x_djmxb(djh,khmc,drq,spmc,spzjh,dw,dj,sl,je,zkhje,zhdj,bz) "
                            "values(?,?,?,?,?,?,?,?,?,?,?,?)"),
             {bill, customer, day, QStringLiteral("商品") + bill, QStringLiteral("SP"), QStringLiteral("个"),
              amount, 1.0, amount, amount, amount, QStringLiteral("备注") + bill});
    }
    // Many lines of customer 甲 (bills B2, B3, ...) over 2024-05-02 … 2024-05-28, in one transaction.
    static void manyLines(int count) {
        database().transaction();
        for (int i = 0; i < count; ++i)
            line(QStringLiteral("2024-05-%1").arg(i % 27 + 2, 2, 10, QChar('0')),
                 QStringLiteral("B%1").arg(i + 2), 10);
        database().commit();
    }
    static void receipt(const QString& day, const QString& number, double amount,
                        const QString& kind = QStringLiteral("应收款"),
                        const QString& customer = QStringLiteral("甲")) {
        exec(QStringLiteral("insert into x_hkb(zddh,zy,hkje,djrq,czy,khmc,bz) values(?,?,?,?,?,?,?)"),
             {number, QStringLiteral("摘要") + number, amount, day, QStringLiteral("005"), customer, kind});
    }

    // The work table in statement order: date column, goods name, sales, received, balance.
    static QStringList statement() {
        return rows(QStringLiteral("select strdrq,spmc,je,yfkje,qkje from x_cwmxb order by pxdrq, iid"));
    }

    QStringList boxes;
    bool answer = true;
};
