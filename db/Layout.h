// The layout version a database records, and the upgrade of an older layout to the current one.
// SQLite keeps the version in PRAGMA user_version, PostgreSQL in the one-row table db_layout.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Layout {

// The layout the schema scripts create.
int currentVersion();

// What a connection's database is for this program.
struct Found {
    bool ours = false; // false: not a database of this program (no operators table)
    int version = 0;   // 0: a database of this program from before versions were recorded
};
// Throws DbError when the database cannot be read.
Found inspect(const QSqlDatabase& db);

// Records the current version (the set-up, after the schema script).
void stampCurrent(const QSqlDatabase& db);

// "数据库结构版本 N 比本程序的版本 M 新 …": the refusal of a newer layout.
QString newerMessage(int found);

// What an upgrade builds of what the rows give again: the pinyin sort keys and the current layout's
// indexes. An upgrade that a restore reads from leaves them to the live file (Later): its work then
// writes few pages.
enum class Derived { Build, Later };

// Brings an older layout up to date in one transaction: the steps after its version, then (unless
// Later) the sort keys and the current layout's missing indexes, then the new version number. Another
// connection that upgraded it meanwhile leaves nothing to do. Returns the upgrade's log: what the steps
// changed in the rows. Throws DbError; then the database is as it was.
QStringList upgrade(const QString& connectionName, Derived derived = Derived::Build);

// Creates every index of the current layout that the database lacks; returns their names.
QStringList createMissingIndexes(const QString& connectionName);

// Gives the rows that lack their pinyin sort key (written by another tool, or left by an upgrade
// Later) the key; returns how many. On the server in one transaction; on SQLite a range of rows at a
// time, each committed apart, so that the log beside a large file stays small. A few index look-ups
// when no row lacks one. Throws DbError.
int fillMissingSortKeys(const QString& connectionName);

// Whether building the sort keys and indexes the database lacks writes many pages: a table of many
// rows (ten thousand) lacks its keys or an index.
bool lacksDerivedOfManyRows(const QString& connectionName);

// What opening the program's connection does: refuses what is not a database of this program, a
// damaged embedded file (a check of every page, whatever its layout) and a newer layout; upgrades an
// older one (the embedded file after a safety copy beside it; a read-only file is refused instead; the
// upgrade's log goes to the program's log); on a writable database creates the missing indexes and fills the
// missing sort keys; then puts a writable embedded file into WAL mode. A refused file is only read. Throws
// DbError.
void prepareOnOpen(const QString& connectionName, bool readOnly);

// The safety copy an upgrade of the embedded file leaves beside it.
QString safetyCopyName(const QString& fileName, int fromVersion);

} // namespace Layout
