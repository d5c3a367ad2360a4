#include "platform/data/Dialect.h"

#include "platform/data/PinyinCollation.h"

#include <QRegularExpression>

namespace Dialect {

Kind kindOf(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL") ? Kind::Postgres : Kind::Sqlite;
}

QString prepare(const QString& sql, Kind kind) {
    if (kind == Kind::Sqlite)
        return sql; // SQLite's LIKE already ignores case.
    // Rewrite the keyword LIKE outside quoted literals to ILIKE.
    static const QRegularExpression like(QStringLiteral("\\blike\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 8);
    qsizetype start = 0;
    bool quoted = false;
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

QString foldedLike(const QString& column, const QString& param, Kind kind) {
    if (kind == Kind::Sqlite)
        return QStringLiteral("%1 like :%2 escape '\\'").arg(column, param);
    static const QString fold = [] {
        QString upper, lower;
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            upper += QChar(c);
            lower += QChar(c + 0x20);
            upper += QChar(c - u'A' + 0xFF21); // full-width
            lower += QChar(c - u'A' + 0xFF41);
        }
        return QStringLiteral("'%1', '%2'").arg(upper, lower);
    }();
    // "~~" is LIKE (backslash its escape), written so that prepare() leaves it case-sensitive.
    return QStringLiteral("translate(%1, %3) ~~ translate(:%2, %3)").arg(column, param, fold);
}

QString pinyinOrder(const QString& column, Kind kind) {
    if (kind == Kind::Postgres)
        return column;
    return column + QStringLiteral(" collate ") + QLatin1String(kPinyinCollation);
}

} // namespace Dialect
