// temp: per-day serial numbers, money words, rounding and small text helpers.
#include "app/rules/temp.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString Zero = QStringLiteral("零");

// Next serial after a stored maximum: its integer plus one, zero-padded to the width.
QString nextSerial(const QString& stored, int width) {
    return QString::number(Convert::toInt(stored) + 1).rightJustified(width, QLatin1Char('0'));
}

// The topic's groups of the day, oldest first, opened.
Query openTopicGroups(const TDemoDM& dm, const QString& topic, const QString& day) {
    Query q =
        RuleQuery(dm, QStringLiteral("select * from x_waitbhz where drq= :drq and dqyt= :dqyt order by iid"));
    q.bind(QStringLiteral("drq"), day);
    q.bind(QStringLiteral("dqyt"), topic);
    q.open();
    q.first();
    return q;
}

// The stored number of the rows that meet the condition that is highest as a number, as expr1000.
// Compared as text, "999" would stay above "1000" and every later number would repeat; the digits
// without their leading zeros compare as numbers when the longer ones come first.
QString highestNumberSql(const QString& column, const QString& table, const QString& condition) {
    return QStringLiteral("select %1 as expr1000 from %2 where %3 and %1<>'' "
                          "order by length(ltrim(%1,'0')) desc, ltrim(%1,'0') desc limit 1")
        .arg(column, table, condition);
}

// The highest number that a numbering query returns as expr1000, as text (empty when there is none).
QString readMaximum(const TDemoDM& dm, const QString& sql, const QString& param, const QString& value) {
    Query q = RuleQuery(dm, sql);
    q.bind(param, value);
    q.open();
    const QString maximum = q.text(QStringLiteral("expr1000"));
    q.close();
    return maximum;
}

// The next number among the stored ones that start with the prefix: the serial after the prefix (a
// longer one whole), plus one; the first is serial 1. The day's highest is the text maximum, which the
// index of the numbers serves; a day's serials stay within their width.
QString nextPrefixedNumber(const TDemoDM& dm, const QString& sql, const QString& param, const QString& prefix,
                           int width) {
    const QString maximum = readMaximum(dm, sql, param, prefix + QLatin1Char('%'));
    if (maximum.isEmpty())
        return prefix + QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
    return prefix + nextSerial(maximum.mid(prefix.size()), width);
}

// The key of the unit tables: the first character of the place written in decimal.
QChar placeKey(qsizetype place) {
    return QString::number(place).at(0);
}

} // namespace

QString NextTopicNumber(const QString& highestNumber) {
    return highestNumber.isEmpty() ? QStringLiteral("00001") : nextSerial(highestNumber, 5);
}

int NextTopicPosition(const QString& highestPosition) {
    const qint64 highest = highestPosition.isEmpty() ? 0 : Convert::toInt(highestPosition);
    return highest == 0 ? 1 : int(highest + 1);
}

int GetTopicPosition(const TDemoDM& dm, const QString& topic, const QString& dateText) {
    const QString day = Convert::normalDateText(dateText); // checked before any query runs
    Query groups = openTopicGroups(dm, topic, day);
    int position;
    if (!groups.isEmpty()) {
        position = int(groups.integer(QStringLiteral("pxid")));
    } else {
        position = NextTopicPosition(
            readMaximum(dm, QStringLiteral("select max(pxid) as expr1000 from x_waitbhz where drq= :drq "),
                        QStringLiteral("drq"), day));
    }
    groups.close();
    return position;
}

QString GetTopicNumber(const TDemoDM& dm, const QString& topic, const QString& dateText) {
    const QString day = Convert::normalDateText(dateText); // checked before any query runs
    Query groups = openTopicGroups(dm, topic, day);
    QString number;
    if (!groups.isEmpty()) {
        number = groups.text(QStringLiteral("zdhm"));
    } else {
        number =
            NextTopicNumber(readMaximum(dm,
                                        highestNumberSql(QStringLiteral("zdhm"), QStringLiteral("x_waitbhz"),
                                                         QStringLiteral("drq= :drq")),
                                        QStringLiteral("drq"), day));
    }
    groups.close();
    return number;
}

QString MakeBillQueueNumber(const TDemoDM& dm) {
    const QString maximum = readMaximum(
        dm, highestNumberSql(QStringLiteral("sgdh"), QStringLiteral("x_djhzb"), QStringLiteral("drq= :drq")),
        QStringLiteral("drq"), Convert::dateText(Convert::today()));
    return maximum.isEmpty() ? QStringLiteral("001") : nextSerial(maximum, 3);
}

QString MakeBillNumber(const TDemoDM& dm) {
    return nextPrefixedNumber(
        dm, QStringLiteral("select max(djh) as expr1000 from x_djmxb where djh like :djh  "),
        QStringLiteral("djh"), Convert::today().toString(QStringLiteral("yyyyMMdd")), 6);
}

QString MakeReceiptNumber(const TDemoDM& dm) {
    const QString prefix =
        QStringLiteral("HK") + Convert::today().toString(QStringLiteral("yyMMdd")) + QStringLiteral("001");
    return nextPrefixedNumber(dm,
                              QStringLiteral("select max(zddh) as expr1000 from x_hkb where zddh like :zddh"),
                              QStringLiteral("zddh"), prefix, 5);
}

QString DigitToChinese(QChar digit) {
    static const QString words = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const int d = digit.unicode() - '0';
    return d >= 0 && d <= 9 ? QString(words.at(d)) : QString();
}

QString PlaceUnitToChinese(QChar place) {
    static const QString words = QStringLiteral("元拾佰仟万拾佰仟亿拾");
    const int p = place.unicode() - '0';
    return p >= 0 && p <= 9 ? QString(words.at(p)) : QString();
}

QString DecimalUnitToChinese(QChar place) {
    if (place == QLatin1Char('1'))
        return QStringLiteral("角");
    if (place == QLatin1Char('2'))
        return QStringLiteral("分");
    return {};
}

QString MoneyToChinese(const QString& amount) {
    if (amount.startsWith(QLatin1Char('-')))
        return QStringLiteral("负") + MoneyToChinese(amount.mid(1));
    QString result;
    QString pending; // a "零" waiting for the next non-zero digit
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    const qsizetype integerDigits = point < 0 ? amount.size() : point;

    for (qsizetype i = 0; i < integerDigits; ++i) {
        const QChar c = amount.at(i);
        const qsizetype place = integerDigits - 1 - i;
        if (c != QLatin1Char('0')) {
            result += pending + DigitToChinese(c) + PlaceUnitToChinese(placeKey(place));
            pending.clear();
            continue;
        }
        pending = Zero;
        // Group units and 元 are written even when their own digit is zero.
        if (place == 8)
            result += QStringLiteral("亿");
        else if (place == 4 && !result.endsWith(QStringLiteral("亿")))
            result += QStringLiteral("万");
        else if (place == 0)
            result += QStringLiteral("元");
    }

    if (point >= 0) {
        for (qsizetype i = point + 1; i < amount.size(); ++i) {
            const QChar c = amount.at(i);
            const qsizetype place = i - point;
            if (c == QLatin1Char('0')) {
                pending = Zero;
                continue;
            }
            const QString words = DigitToChinese(c) + DecimalUnitToChinese(placeKey(place));
            // No "零" between 元 and 角.
            result += (pending == Zero && place != 1) ? Zero + words : words;
            pending.clear();
        }
    }

    return result.contains(QStringLiteral("分")) ? result : result + QStringLiteral("整");
}

qint64 RoundHalfUp(double x) {
    const double r = RoundTo(0, x);
    if (std::isnan(r))
        return 0;
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

double RoundTo(int digits, double x) {
    return RoundDecimals(x, std::max(digits, 0));
}

QStringList SplitString(const QString& text, QChar separator) {
    return text.split(separator, Qt::KeepEmptyParts);
}

void FilterNumericKey(QChar& key) {
    const bool passes = key == QLatin1Char('-') || key == QLatin1Char('.') || key == QChar(8) ||
                        (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    if (!passes)
        key = QChar(0);
}
