// A fresh database with the settings and the data module pointed at it, a fixed clock, recorded
// message boxes, and small readers of the queue's tables.
#pragma once

#include "AppGlobals.h"
#include "platform/data/Convert.h"
#include "platform/ui/MessageBox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

class QueueFixture : public AppGlobals {
public:
    static inline const QString Today = QStringLiteral("2024-05-07");

    QueueFixture() {
        settings->setNextTopicSuffix(QStringLiteral("工作报告"));
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
        Msg::setHandler([this](Msg::Kind kind, const QString& title, const QString& text) {
            boxes << (kind == Msg::Kind::Question ? title + QLatin1Char('|') + text : text);
            return answer;
        });
    }

    ~QueueFixture() {
        Msg::setHandler({});
        Convert::setFixedNow({});
    }

    // Every row of a select, each as its fields' texts (NULL reads as "<null>").
    static QList<QStringList> rows(const QString& sql) {
        QList<QStringList> out;
        QSqlQuery plain(QSqlDatabase::database(TDemoDM::democnn, false));
        if (!plain.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(plain.lastError().text()));
        while (plain.next()) {
            QStringList row;
            for (int i = 0; i < plain.record().count(); ++i)
                row << (plain.value(i).isNull() ? QStringLiteral("<null>") : plain.value(i).toString());
            out << row;
        }
        return out;
    }
    // The embedded database's file.
    static QString sqliteFile() { return QSqlDatabase::database(TDemoDM::democnn, false).databaseName(); }
    // The first field of the first row.
    static QString scalar(const QString& sql) {
        const auto r = rows(sql);
        return r.isEmpty() ? QString() : r.first().first();
    }

    // The groups of a day as "topic/number/position" in calling order.
    static QStringList groups(const QString& day = Today) {
        QStringList out;
        for (const QStringList& r :
             rows(QStringLiteral("select dqyt, zdhm, pxid from x_waitbhz where drq='%1' order by pxid, iid")
                      .arg(day)))
            out << r.join(QLatin1Char('/'));
        return out;
    }
    // The entries of a day as "topic/text/number/position" in list order.
    static QStringList entries(const QString& day = Today) {
        QStringList out;
        for (const QStringList& r :
             rows(QStringLiteral("select dqyt, xm, zdhm, pxid from x_waitb where drq='%1' order by pxid, iid")
                      .arg(day)))
            out << r.join(QLatin1Char('/'));
        return out;
    }

    QStringList boxes;
    bool answer = true;
};
