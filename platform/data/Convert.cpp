/*
 * Converts between the texts the program stores and the values it computes with: yyyy-MM-dd dates,
 * integers, finite floats and a 15-digit general number text. Each reader throws ConversionError
 * on a text it refuses. now() reads the system clock unless setFixedNow has pinned it, and today()
 * and todayText() derive from now().
 */
#include "platform/data/Convert.h"

#include "platform/data/AppError.h"

#include <QRegularExpression>

#include <cmath>

namespace Convert {

namespace {
// Invalid until set, which means the system clock.
QDateTime fixedNow;
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
QString timeText(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}
QString dateTimeText(const QDateTime& dt) {
    return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
}

QDate toDate(const QString& text) {
    // A month 13, or a day 31 in a 30-day month, passes the pattern but gives an invalid QDate,
    // which throws the same as a text that does not match.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const auto m = form.match(text);
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1'不是有效的日期").arg(text));
    return d;
}

QString normalDateText(const QString& text) {
    return dateText(toDate(text));
}

qint64 toInt(const QString& text) {
    bool ok = false;
    // toLongLong sets ok to false for a value outside qint64 as well as for a non-numeric text.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1'不是有效的整数").arg(text));
    return v;
}

double toFloat(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // isfinite refuses texts that read as infinity or NaN, including a magnitude too large for a
    // double.
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1'不是有效的数值").arg(text));
    return v;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString generalText(double v) {
    // For example, 1e-5 gives "1e-05" here, then "0.000010000000000" in 'f' form, trimmed to
    // "0.00001"; 1e20 ends as "100000000000000000000".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Keep plain digits where 15 significant digits allow it.
        s = QString::number(v, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    // A tiny negative such as -1e-20 trims to "-0", which is shown as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QDateTime now() {
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}
QDate today() {
    return now().date();
}
QString todayText() {
    return dateText(today());
}
void setFixedNow(const QDateTime& dt) {
    fixedNow = dt;
}

} // namespace Convert
