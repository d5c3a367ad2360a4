// A fresh database with the settings and the data module pointed at it, a fixed clock (2024-05-07),
// recorded message boxes, and small readers and writers of the receipt tables.
#pragma once

#include "AppGlobals.h"
#include "platform/data/Convert.h"
#include "platform/ui/MessageBox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class FinanceFixture : public AppGlobals {
public:
    static inline const QString Today = QStringLiteral("2024-05-07");

    FinanceFixture() {
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
        Msg::setHandler([this](Msg::Kind kind, const QString& title, const QString& text) {
            boxes << (kind == Msg::Kind::Question ? title + QLatin1Char('|') + text : text);
            return answer;
        });
    }

    ~FinanceFixture() {
        Msg::setHandler({});
        Convert::setFixedNow({});
    }

    // Every row of a select, each as its fields' texts joined by "/" (NULL reads as "<null>").
    static QStringList rows(const QString& sql) { return sqlRows(sql, QLatin1Char('/')); }

    // A receipt as another program or an older entry left it.
    static void addReceipt(const QString& number, const QString& customer, const QString& day, double amount,
                           const QString& kind = QStringLiteral("应收款")) {
        QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
        q.prepare(QStringLiteral("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz) "
                                 "values(?,'','','',?,?,'005','',?,?)"));
        q.addBindValue(number);
        q.addBindValue(amount);
        q.addBindValue(day);
        q.addBindValue(customer);
        q.addBindValue(kind);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }

    // The numbers of the receipts in the list, in its order.
    QStringList listed() const {
        QStringList out;
        for (int r = 0; r < dm->qsrcx.recordCount(); ++r)
            out << dm->qsrcx.valueAt(r, QStringLiteral("zddh")).toString();
        return out;
    }

    QStringList boxes;
    bool answer = true;
};
