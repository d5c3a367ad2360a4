#include "platform/data/Money.h"

#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

double scaleOf(int decimals) {
    return std::pow(10.0, decimals);
}

double stepsOf(double amount, int decimals) {
    return std::round(RoundDecimals(amount, decimals) * scaleOf(decimals));
}

bool inBound(double amount) {
    return std::isfinite(amount) && std::fabs(amount) <= MaxAmount;
}

} // namespace

double RoundDecimals(double x, int decimals) {
    // At 2^53 steps and beyond the double has no finer places to round away.
    if (!std::isfinite(x) || std::fabs(x) * scaleOf(decimals) >= 9007199254740992.0)
        return x;
    char text[400];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    std::string number(text, written.ptr);
    const bool negative = number.front() == '-';
    if (negative)
        number.erase(0, 1);
    const std::size_t point = number.find('.');
    if (point == std::string::npos || number.size() - point - 1 <= std::size_t(decimals))
        return x;
    const bool up = !negative && number[point + 1 + decimals] >= '5';
    number.resize(point + 1 + decimals);
    if (up) {
        std::size_t i = number.size();
        while (i > 0) {
            --i;
            if (number[i] == '.')
                continue;
            if (number[i] != '9') {
                ++number[i];
                break;
            }
            number[i] = '0';
            if (i == 0)
                number.insert(0, 1, '1');
        }
    }
    double result = 0;
    std::from_chars(number.data(), number.data() + number.size(), result);
    return negative && result != 0 ? -result : result;
}

QString CentsSql(const QString& column) {
    // The shortest decimal text of a double lies at or above a cent's edge (a half cent, or for a
    // negative amount cut toward zero a whole cent) exactly when the double lies at or above the double
    // nearest that edge, which the division (n - 0.5)/100.0 gives (IEEE division rounds correctly on both
    // databases). The cent n taken a thousandth of a cent high is never too low, and at most one too
    // high: one comparison with its lower edge settles it. floor is exact on both.
    const auto cents = [](const QString& amount, const QString& edge, const QString& high) {
        const QString n = QStringLiteral("floor(%1*100.0+%2)").arg(amount, high);
        return QStringLiteral("(%1-(case when %2<(%1-%3)/100.0 then 1 else 0 end))").arg(n, amount, edge);
    };
    return QStringLiteral("(case when %1>=0 then %2 else -%3 end)")
        .arg(column, cents(column, QStringLiteral("0.5"), QStringLiteral("0.501")),
             cents(QStringLiteral("(-%1)").arg(column), QStringLiteral("0"), QStringLiteral("0.001")));
}

qint64 ToSteps(double amount, int decimals) {
    // Sums may pass the bound of a single amount; they must still fit the 64-bit steps.
    if (!std::isfinite(amount) || std::fabs(amount) * scaleOf(decimals) >= 9.0e18)
        throw ConversionError(AmountBoundMessage(Convert::generalText(amount)));
    return qint64(stepsOf(amount, decimals));
}

Cents ToCents(double amount) {
    return ToSteps(amount, MoneyDecimals);
}

double FromCents(Cents cents) {
    return FromSteps(cents, MoneyDecimals);
}

double FromSteps(qint64 steps, int decimals) {
    return double(steps) / scaleOf(decimals);
}

void AddCents(Cents& sum, Cents amount) {
    if (__builtin_add_overflow(sum, amount, &sum))
        throw ConversionError(QStringLiteral("合计金额超出范围！"));
}

double RoundAmount(double amount, int decimals) {
    if (!inBound(amount))
        return amount;
    return RoundDecimals(amount, decimals) + 0.0; // no "-0"
}

QString AmountText(double amount, int decimals) {
    return QString::number(RoundAmount(amount, decimals), 'f', decimals);
}

QString AmountBoundMessage(const QString& text) {
    return QStringLiteral("'%1'超出范围，数值的绝对值不能大于9999999999.99！").arg(text);
}

double ReadAmount(const QString& text) {
    const double v = Convert::toFloat(text);
    if (!inBound(v))
        throw ConversionError(AmountBoundMessage(text.trimmed()));
    return v;
}

double ReadRounded(const QString& text, int decimals) {
    return text.trimmed().isEmpty() ? 0 : RoundAmount(ReadAmount(text), decimals);
}
