// Files the program must refuse without writing to them, and what a file looks like from outside (its
// bytes and the journal files beside it), to show that a refusal left it as it was.
#pragma once

#include "db/DbSetup.h"
#include "db/ScopedConnection.h"
#include "platform/data/Statement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace RefusedFiles {

// The hash of the file's bytes and the journal files beside it.
inline QString stateOf(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QStringList state{QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().left(16))};
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(fileName + QLatin1String(suffix)))
            state << QLatin1String(suffix);
    return state.join(QLatin1Char(' '));
}

inline void execIn(const QString& fileName, const QStringList& statements) {
    ConnectionParams params;
    params.driver = QStringLiteral("QSQLITE");
    params.database = fileName;
    const ScopedConnection c(params);
    for (const QString& sql : statements)
        runSql(c.database(), sql);
}

// Another program's database, in the rollback journal mode SQLite files have unless told otherwise, or
// in WAL mode, closed (no -wal file beside it).
enum class Journal { Rollback, Wal };
inline void makeForeign(const QString& fileName, Journal journal = Journal::Rollback) {
    QFile(fileName).open(QIODevice::WriteOnly);
    execIn(fileName, {journal == Journal::Wal ? QStringLiteral("pragma journal_mode=wal")
                                              : QStringLiteral("pragma journal_mode=delete"),
                      QStringLiteral("create table kunden (id integer primary key, name text)"),
                      QStringLiteral("insert into kunden (name) values ('Meier'), ('Huber')")});
}

inline int pageSizeOf(QFile& file) {
    file.seek(16);
    const QByteArray size = file.read(2);
    return (uchar(size[0]) << 8) | uchar(size[1]);
}

// A database of the current layout in WAL mode, closed, as the program leaves it, with a few hundred
// pages of remarks, damaged where opening and logging in read nothing: eight pages of remarks
// overwritten with other bytes, or page 4 (the root of the waiting list, empty) zeroed.
enum class Damage { OverwrittenPages, ZeroedPage4 };
inline void makeDamagedCurrentLayout(const QString& fileName, Damage damage) {
    DbSetup::createSqlite(fileName, DbSetup::kDefaultAdminPassword);
    execIn(fileName, {QStringLiteral("pragma journal_mode=wal"),
                      QStringLiteral("insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all "
                                     "select i+1 from n where i<400) select hex(randomblob(500)) from n")});
    QFile file(fileName);
    file.open(QIODevice::ReadWrite);
    const int pageSize = pageSizeOf(file);
    if (damage == Damage::ZeroedPage4) {
        file.seek(qint64(3) * pageSize);
        file.write(QByteArray(pageSize, '\0'));
        return;
    }
    // Pages near the end hold the last remarks.
    const qint64 first = file.size() / pageSize - 12;
    file.seek(first * pageSize);
    QByteArray other(8 * pageSize, '\0');
    for (qsizetype i = 0; i < other.size(); ++i)
        other[i] = char(i * 131 + 7);
    file.write(other);
}

// A database of the first layout this program shipped (no version recorded), in rollback journal mode
// as that program left it (or in WAL mode, closed), damaged while its schema and rows still read:
// hundreds of pages that no table uses, which only a check of every page finds, a line for each.
inline void makeDamagedOlderLayout(const QString& fileName, Journal journal = Journal::Rollback) {
    DbSetup::createSqlite(fileName, DbSetup::kDefaultAdminPassword,
                          qEnvironmentVariable("MR_SOURCE_DIR") +
                              QStringLiteral("/tests/db/layouts/first-sqlite.sql"));
    execIn(fileName, {journal == Journal::Wal ? QStringLiteral("pragma journal_mode=wal")
                                              : QStringLiteral("pragma journal_mode=delete"),
                      QStringLiteral("pragma user_version=0"),
                      QStringLiteral("insert into x_waitb(xm, dqyt) values ('张三', '议题')")});
    constexpr int kUnusedPages = 300;
    QFile file(fileName);
    file.open(QIODevice::ReadWrite);
    const int pageSize = pageSizeOf(file);
    const quint32 pages = quint32(file.size() / pageSize) + kUnusedPages;
    file.seek(file.size());
    file.write(QByteArray(qsizetype(kUnusedPages) * pageSize, '\0'));
    // The header's page count, which SQLite trusts over the file's size.
    const char count[4] = {char(pages >> 24), char(pages >> 16), char(pages >> 8), char(pages)};
    file.seek(28);
    file.write(count, 4);
}

} // namespace RefusedFiles
