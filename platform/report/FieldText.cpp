/*
 * Splits a layout text once, in the constructor, into literal pieces and bracketed references. It
 * then resolves the text against a FieldContext holding the header record, the line record and the
 * page number. resolve formats each field value through valueText and applyFormat. For the page
 * total it writes PageCountMark. fieldsEmpty tells whether every named field came out empty.
 */
#include "FieldText.h"

#include "PreparedPage.h"

#include "platform/data/Convert.h"

#include <QDate>
#include <QRegularExpression>

namespace report {

namespace {

const QRegularExpression& referencePattern() {
    // Matches "[PAGE#]", "[PAGES#]" or "[table.column]" with identifier-like names; anything else
    // in brackets stays literal.
    static const QRegularExpression re(R"(\[(?:(PAGES?#)|([A-Za-z_]\w*)\.([A-Za-z_]\w*))\])");
    return re;
}

const QSqlRecord* recordOf(const QString& table, const FieldContext& ctx) {
    // Only the two buffer tables resolve, in any letter case. Any other table gives null, and its
    // reference prints nothing.
    if (table.compare("tb_khb", Qt::CaseInsensitive) == 0)
        return ctx.header;
    if (table.compare("tb_mxb", Qt::CaseInsensitive) == 0)
        return ctx.line;
    return nullptr;
}

} // namespace

FieldText::FieldText(const QString& text) {
    qsizetype pos = 0;
    auto it = referencePattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between matches becomes a literal segment. A page mark is kept with its name in the
        // table slot and an empty column.
        if (m.capturedStart() > pos)
            m_segments.append({text.mid(pos, m.capturedStart() - pos), {}, {}});
        if (m.capturedLength(1))
            m_segments.append({{}, m.captured(1), {}});
        else
            m_segments.append({{}, m.captured(2), m.captured(3)});
        pos = m.capturedEnd();
    }
    if (pos < text.size())
        m_segments.append({text.mid(pos), {}, {}});
}

QVariant FieldText::value(const QString& field, const FieldContext& ctx) {
    const qsizetype dot = field.indexOf('.');
    const QSqlRecord* r = recordOf(field.left(dot), ctx);
    // "tb_mxb.sl" gives the line record's sl value; an unknown table gives an invalid QVariant.
    return r ? r->value(field.mid(dot + 1)) : QVariant();
}

QString FieldText::resolve(const FieldContext& ctx, const QString& format) const {
    QString out;
    for (const Segment& s : m_segments) {
        if (s.table.isEmpty())
            out += s.literal;
        else if (s.table == QLatin1String("PAGE#"))
            out += QString::number(ctx.page);
        else if (s.table == QLatin1String("PAGES#"))
            out += PageCountMark;
        else if (const QSqlRecord* r = recordOf(s.table, ctx))
            out += applyFormat(valueText(r->value(s.column)), format);
    }
    return out;
}

bool FieldText::fieldsEmpty(const FieldContext& ctx) const {
    bool named = false;
    for (const Segment& s : m_segments) {
        // Literals and page marks have no column and are skipped.
        if (s.column.isEmpty())
            continue;
        named = true;
        const QSqlRecord* r = recordOf(s.table, ctx);
        if (r && !valueText(r->value(s.column)).isEmpty())
            return false;
    }
    // A text with no field reference at all gives false.
    return named;
}

QString valueText(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Convert::dateText(v.toDate());
    case QMetaType::QDateTime:
        return Convert::dateTimeText(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return Convert::generalText(v.toDouble());
    default:
        return v.toString();
    }
}

QString applyFormat(const QString& text, const QString& format) {
    if (format.isEmpty() || text.isEmpty())
        return text;
    bool ok = false;
    // Only text that reads wholly as a number is reformatted. The digits after the format's dot
    // set the decimals: "0.00" turns "3.456" into "3.46", and "0" turns it into "3".
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return text;
    const qsizetype dot = format.indexOf('.');
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    return QString::number(v, 'f', decimals);
}

} // namespace report
