// The few differences between the embedded SQLite database and the PostgreSQL server database.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Dialect {

enum class Kind { Sqlite, Postgres };

Kind kindOf(const QSqlDatabase& db);

// Adapts a statement written once for both databases: LIKE ignores case on both, of every letter with
// a case (ILIKE on the server; the like() the program's SQLite connections register).
QString prepare(const QString& sql, Kind kind);

// Typed text for a LIKE pattern, matched literally: "\", "%" and "_" are escaped with a backslash,
// so the statement says "like :x escape '\'".
QString likeLiteral(const QString& text);

// The statement that, run first in a transaction, keeps other connections from writing the table
// until the commit; empty on SQLite, whose first write already locks the whole database.
QString lockTableSql(Kind kind, const QString& table);

// "column starts with the typed text", ignoring the case of letters (plain, full-width and any other
// with a case) as LIKE does, for a long list; prefixValue() is the value to bind to the parameter. On
// PostgreSQL ILIKE folds every row through the column's ICU collation, several times the cost of a plain
// comparison; a regular expression with both cases of each letter matches the same.
QString prefixMatch(const QString& column, const QString& param, Kind kind);
QString prefixValue(const QString& text, Kind kind);

// A condition with the share of rows it is expected to keep (0 to 1). SQLite's planner takes the share
// instead of its fixed guess for a range; the server plans from its own statistics and gets the
// condition as it is.
QString withShare(const QString& condition, double share, Kind kind);

// A text column in pinyin order, for ORDER BY. SQLite asks for the collation the program's connections
// register ("xm collate pinyin"; its columns stay plain so that any tool opens the file); PostgreSQL
// sorts the column by its own ICU collation. NULL comes first on both, as SQLite always puts it.
QString pinyinOrder(const QString& column, Kind kind);

// A text column of a list that a grid reads in batches, in pinyin order, a missing text first on both
// databases (among the empty ones). The list's order names it by its output name, so that a further
// batch can seek past the last row read: `select` goes into the select list, `order` into ORDER BY
// (SQLite takes the collation there; on the server the expression keeps the column's own).
struct OrderTerm {
    QString select;
    QString order;
};
OrderTerm pinyinListOrder(const QString& column, const QString& alias, Kind kind);

// A pinyin sort key column (see pinyinSortKey) for ORDER BY after a filter that keeps few rows. SQLite
// gets an expression, so that it filters first and sorts what matched rather than walk the whole key
// index row by row; the server's planner weighs both ways by its statistics.
QString keyOrderAfterFilter(const QString& column, Kind kind);

// A text column for ORDER BY that no index serves, in the column's own order: the statement filters
// first and sorts what matched, where the rule knows that the matches lie far along the column's index
// (which neither planner can tell from its statistics).
QString textOrderAfterFilter(const QString& column, Kind kind);

} // namespace Dialect
