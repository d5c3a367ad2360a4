// The program's globals on a fresh database, recorded message boxes, small readers of the master
// tables and a trigger that makes a chosen write fail.
#pragma once

#include "AppGlobals.h"
#include "platform/ui/MessageBox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class MasterDataFixture : public AppGlobals {
public:
    MasterDataFixture() {
        Msg::setHandler([this](Msg::Kind kind, const QString& title, const QString& text) {
            boxes << (kind == Msg::Kind::Question ? title + QLatin1Char('|') + text : text);
            return answer;
        });
    }

    ~MasterDataFixture() { Msg::setHandler({}); }

    // Every row of a select, its fields joined by "|" (NULL reads as "<null>").
    static QStringList rows(const QString& sql) { return sqlRows(sql, QLatin1Char('|')); }

    static QStringList customers() {
        return rows(QStringLiteral("select khmc, pyzjh, khdh, khdz from x_khmcb order by iid"));
    }
    static QStringList goods() {
        return rows(QStringLiteral("select spmc, pyzjh, xhgg, dw, dj from x_spmcb order by iid"));
    }

    // Makes every insert or update of the table fail, as a server that refuses the write would.
    void failWritesTo(const QString& table) {
        if (db->kind() == Dialect::Kind::Sqlite) {
            for (const char* when : {"INSERT", "UPDATE"})
                exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                    "'injected'); END")
                         .arg(table, QLatin1String(when)));
            return;
        }
        exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION fail_write() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; "
            "END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral(
                 "CREATE TRIGGER fail_%1 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                 "fail_write()")
                 .arg(table));
    }

    QStringList boxes;
    bool answer = true;
};
