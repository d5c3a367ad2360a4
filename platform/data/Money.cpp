#include "platform/data/Money.h"

#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <cmath>

namespace {

double scaleOf(int decimals) {
    return std::pow(10.0, decimals);
}

// The amount in steps of the last decimal, rounded half away from zero once the binary noise below
// the fourth further place is snapped away.
double stepsOf(double amount, int decimals) {
    const double steps = amount * scaleOf(decimals);
    return std::round(std::round(steps * 1e4) / 1e4);
}

bool inBound(double amount) {
    return std::isfinite(amount) && std::fabs(amount) <= MaxAmount;
}

} // namespace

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
    return stepsOf(amount, decimals) / scaleOf(decimals) + 0.0; // no "-0"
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
