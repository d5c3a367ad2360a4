// The program's global objects for a test: a fresh database, the settings in its folder pointed at it,
// the data module (connected unless told otherwise) and a session as before a login;
// released in the reverse order.
#pragma once

#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "db/Layout.h"
#include "platform/settings/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

class AppGlobals {
public:
    explicit AppGlobals(bool connect = true) : db(std::make_unique<TestDb>()) {
        reloadSettings();
        dm = std::make_unique<TDemoDM>();
        if (connect)
            dm->Connect(settings->serverName(), *settings);
    }

    ~AppGlobals() {
        dm.reset();
        settings.reset();
    }

    QString iniPath() const { return db->folder() + QStringLiteral("/meetingroom.ini"); }

    // Reads the settings file again, pointed at the test's database.
    void reloadSettings() {
        settings = std::make_unique<TGlobal>(iniPath());
        db->applyTo(*settings);
    }

    // Puts a text into the settings as a hand-edited file holds it: the settings are saved, the key is
    // written into the file and the same settings object reads the file again.
    void writeKey(const QString& key, const QString& value) {
        settings->Save();
        IniFile ini(iniPath());
        ini.load();
        ini.write(QStringLiteral("Judge"), key, value);
        ini.save();
        settings->Load();
    }

    // Runs a statement on the program's connection; a failure ends the run with the driver's text.
    static void exec(const QString& sql) { openSql(sql); }

    // Rows written straight into the tables, as another tool writes them, get their pinyin sort keys
    // as the program's next open gives them.
    static void fillSortKeys() { Layout::fillMissingSortKeys(TDemoDM::democnn); }

    // Every row of a select, each as its fields' texts joined by the separator (NULL reads as "<null>").
    static QStringList sqlRows(const QString& sql, QChar separator) {
        QSqlQuery plain = openSql(sql);
        QStringList out;
        while (plain.next()) {
            QStringList fields;
            for (int i = 0; i < plain.record().count(); ++i)
                fields << (plain.value(i).isNull() ? QStringLiteral("<null>") : plain.value(i).toString());
            out << fields.join(separator);
        }
        return out;
    }

    std::unique_ptr<TestDb> db;
    std::unique_ptr<TGlobal> settings;
    std::unique_ptr<TDemoDM> dm;
    Session session;

private:
    static QSqlQuery openSql(const QString& sql) {
        QSqlQuery plain(QSqlDatabase::database(TDemoDM::democnn, false));
        if (!plain.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(plain.lastError().text()));
        return plain;
    }
};
