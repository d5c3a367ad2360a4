/*
 * Builds the SQL fragments and bound values that differ between SQLite and PostgreSQL: LIKE
 * rewritten to ILIKE outside literals, escaped LIKE and regex prefix patterns, table locks,
 * planner hints, pinyin ordering and ORDER BY terms that keep an index out of the sort. Callers
 * pass the Kind from kindOf(), and each helper returns the SQLite form or the server form.
 */
#include "platform/data/Dialect.h"

#include "platform/data/PinyinCollation.h"

#include <QRegularExpression>
#include <algorithm>

namespace Dialect {

Kind kindOf(const QSqlDatabase& db) {
    // Any driver other than QPSQL is treated as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? Kind::Postgres : Kind::Sqlite;
}

QString prepare(const QString& sql, Kind kind) {
    if (kind == Kind::Sqlite)
        return sql; // the connection's like() already ignores case.
    // Rewrite the keyword LIKE outside quoted literals to ILIKE.
    static const QRegularExpression like(QStringLiteral("\\blike\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 8);
    qsizetype start = 0;
    bool quoted = false;
    // The loop runs one step past the end so that the text after the last quote is flushed; each
    // quote flips quoted, and a doubled quote inside a literal flips it twice with an empty part
    // between. For example, name like 'a like b' becomes name ilike 'a like b'.
    for (qsizetype i = 0; i <= sql.size(); ++i) {
        if (i < sql.size() && sql[i] != QLatin1Char('\''))
            continue;
        QString part = sql.mid(start, i - start);
        if (!quoted)
            part.replace(like, QStringLiteral("ilike"));
        out += part;
        if (i < sql.size())
            out += QLatin1Char('\'');
        quoted = !quoted;
        start = i + 1;
    }
    return out;
}

// For example, 50%_x becomes 50\%\_x.
QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString lockTableSql(Kind kind, const QString& table) {
    if (kind == Kind::Sqlite)
        return {};
    return QStringLiteral("lock table %1 in share row exclusive mode").arg(table);
}

QString prefixMatch(const QString& column, const QString& param, Kind kind) {
    if (kind == Kind::Sqlite)
        return QStringLiteral("%1 like :%2 escape '\\'").arg(column, param);
    return QStringLiteral("%1 ~ :%2").arg(column, param);
}

QString withShare(const QString& condition, double share, Kind kind) {
    if (kind != Kind::Sqlite)
        return condition;
    // The share is clamped and written with four decimals, e.g. 1.7 gives "1.0000" and 0.05 gives
    // "0.0500".
    return QStringLiteral("likelihood(%1, %2)")
        .arg(condition, QString::number(std::clamp(share, 0.0, 1.0), 'f', 4));
}

QString prefixValue(const QString& text, Kind kind) {
    if (kind == Kind::Sqlite)
        return likeLiteral(text) + QLatin1Char('%');
    QString out = QStringLiteral("^");
    for (const QChar c : text) {
        // For example, Ab1. gives ^[aA][bB]1\. ; a full-width letter gets its own two cases, and a
        // letter that is neither its lower nor its upper form is listed as a third.
        const QChar lower = c.toLower(), upper = c.toUpper();
        if (lower != upper) {
            // Every case of the letter as typed, as LIKE folds it: a plain letter never matches a
            // full-width one.
            out += QLatin1Char('[') + lower + upper;
            if (c != lower && c != upper)
                out += c;
            out += QLatin1Char(']');
        } else if (c.unicode() < 0x80 && !c.isLetterOrNumber()) {
            out += QLatin1Char('\\') + c; // a symbol matched as itself
        } else {
            // Digits, ASCII letters without case and every non-ASCII character without case are
            // added bare.
            out += c;
        }
    }
    return out;
}

QString pinyinOrder(const QString& column, Kind kind) {
    if (kind == Kind::Postgres)
        return column + QStringLiteral(" nulls first");
    return column + QStringLiteral(" collate ") + QLatin1String(kPinyinCollation);
}

OrderTerm pinyinListOrder(const QString& column, const QString& alias, Kind kind) {
    // coalesce gives every row a non-null key under the alias, which a later batch can seek past;
    // a missing text sorts among the empty ones.
    const QString select = QStringLiteral("coalesce(%1,'') as %2").arg(column, alias);
    if (kind == Kind::Postgres)
        return {select, alias};
    return {select, alias + QStringLiteral(" collate ") + QLatin1String(kPinyinCollation)};
}

QString keyOrderAfterFilter(const QString& column, Kind kind) {
    // On SQLite the unary plus turns the column into an expression, so no index is used to deliver
    // the order; on the server, ||'' does the same for a text column.
    return kind == Kind::Sqlite ? QLatin1Char('+') + column : column;
}

QString textOrderAfterFilter(const QString& column, Kind kind) {
    return kind == Kind::Sqlite ? QLatin1Char('+') + column : QStringLiteral("(%1||'')").arg(column);
}

} // namespace Dialect
