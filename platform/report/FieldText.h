// Texts with field references: "合计:[tb_khb.zje]" filled from the current header and line rows;
// [PAGE#] is the page number, [PAGES#] the number of pages.
#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

namespace report {

struct FieldContext {
    const QSqlRecord* header = nullptr; // tb_khb
    const QSqlRecord* line = nullptr;   // tb_mxb
    int page = 0;
};

class FieldText {
public:
    FieldText() = default;
    explicit FieldText(const QString& text);

    // The text with each reference replaced by its value; format (e.g. "0.00") applies to numeric values.
    QString resolve(const FieldContext& ctx, const QString& format) const;
    // True when the text names fields and all of them are empty.
    bool fieldsEmpty(const FieldContext& ctx) const;
    // The record value of a single reference such as "tb_khb.tp" (pictures).
    static QVariant value(const QString& field, const FieldContext& ctx);

private:
    struct Segment {
        QString literal;
        QString table; // empty for a literal; "PAGE#" for the page number, "PAGES#" for the page count
        QString column;
    };
    QList<Segment> m_segments;
};

// A value as printed: dates as "YYYY-MM-DD", numbers in the general format, NULL as empty text.
QString valueText(const QVariant& v);
// Applies a number format such as "0.00" to a numeric text; other texts pass unchanged.
QString applyFormat(const QString& text, const QString& format);

} // namespace report
