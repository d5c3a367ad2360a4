// Money words, rounding, splitting and the numeric key filter.
#include "app/rules/temp.h"

#include <QTest>

#include <cmath>
#include <limits>

// Each X_data slot fills the rows that its paired slot X fetches and checks.
class TstTemp : public QObject {
    Q_OBJECT
private slots:
    void moneyToChinese_data();
    void moneyToChinese();
    void wordTables_data();
    void wordTables();
    void roundTo_data();
    void roundTo();
    void roundToKeepsCents();
    void roundHalfUp_data();
    void roundHalfUp();
    void splitString_data();
    void splitString();
    void filterNumericKey_data();
    void filterNumericKey();
};

// A run of zeros is written as one 零 only when a nonzero digit follows within the amount. Trailing
// zeros before 元 are dropped, and 整 ends every result without a 分 digit.
void TstTemp::moneyToChinese_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    // The zeros in the tens and units produce nothing, and the 角 digit follows 元 directly.
    QTest::newRow("zero before 角 dropped") << "100.5"
                                            << "壹佰元伍角整";
    QTest::newRow("inner zero") << "1005"
                                << "壹仟零伍元整";
    QTest::newRow("ten thousand") << "10000"
                                  << "壹万元整";
    // Because the 角 digit is zero, a 零 stands before the 分 digit, and no 整 follows.
    QTest::newRow("zero before 分") << "100.05"
                                    << "壹佰元零伍分";
    QTest::newRow("角 and 分") << "12.34"
                               << "壹拾贰元叁角肆分";
    QTest::newRow("zero units and 角") << "10.05"
                                       << "壹拾元零伍分";
    // The zeros in the 仟 and 佰 places after 万 collapse into one 零 before 壹拾.
    QTest::newRow("万 group, inner zeros") << "100010"
                                           << "壹拾万零壹拾元整";
    QTest::newRow("zeros after 万") << "100100"
                                    << "壹拾万零壹佰元整";
    QTest::newRow("zero after 万, then 仟") << "101000"
                                            << "壹拾万零壹仟元整";
    QTest::newRow("zeros across 万") << "10001"
                                     << "壹万零壹元整";
    QTest::newRow("亿") << "100000000"
                        << "壹亿元整";
    // The 万 group 0001 leads with zeros, so 零 joins 亿 to 壹万. When that group is all zero, as in
    // the row above, no 万 appears.
    QTest::newRow("no 万 after 亿, zero kept") << "100010000"
                                               << "壹亿零壹万元整";
    QTest::newRow("ten 亿") << "1000000000"
                            << "壹拾亿元整";
    QTest::newRow("twelve 亿") << "1200000000"
                               << "壹拾贰亿元整";
    // Zero yields no digit words at all, only 元整, and a zero integer part likewise starts the next
    // rows with 元.
    QTest::newRow("zero") << "0"
                          << "元整";
    QTest::newRow("half") << "0.5"
                          << "元伍角整";
    QTest::newRow("five fen") << "0.05"
                              << "元零伍分";
    // Empty input has no integer part, so not even 元 is written and only 整 remains.
    QTest::newRow("empty") << ""
                           << "整";
    QTest::newRow("trailing decimal zero") << "1.50"
                                           << "壹元伍角整";
    QTest::newRow("no trailing decimal zero") << "1.5"
                                              << "壹元伍角整";
    // A point with nothing after it is treated like a whole amount.
    QTest::newRow("whole with point") << "7."
                                      << "柒元整";
    QTest::newRow("all places") << "9876543210.98"
                                << "玖拾捌亿柒仟陆佰伍拾肆万叁仟贰佰壹拾元玖角捌分";
    QTest::newRow("negative") << "-5"
                              << "负伍元整";
    QTest::newRow("negative with fen") << "-100.05"
                                       << "负壹佰元零伍分";
}

void TstTemp::moneyToChinese() {
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(MoneyToChinese(amount), words);
}

// The key character is used as an index. For places, '0' gives 元, '4' gives 万, '8' gives 亿 and '9'
// gives 拾 again. For decimals only '1' and '2' have a unit. Non-digits give empty strings from all
// three functions.
void TstTemp::wordTables_data() {
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("0") << QChar('0') << "零"
                       << "元"
                       << "";
    QTest::newRow("1") << QChar('1') << "壹"
                       << "拾"
                       << "角";
    QTest::newRow("2") << QChar('2') << "贰"
                       << "佰"
                       << "分";
    QTest::newRow("4") << QChar('4') << "肆"
                       << "万"
                       << "";
    QTest::newRow("8") << QChar('8') << "捌"
                       << "亿"
                       << "";
    QTest::newRow("9") << QChar('9') << "玖"
                       << "拾"
                       << "";
    QTest::newRow("letter") << QChar('a') << ""
                            << ""
                            << "";
    QTest::newRow("point") << QChar('.') << ""
                           << ""
                           << "";
}

void TstTemp::wordTables() {
    QFETCH(QChar, key);
    QFETCH(QString, digit);
    QFETCH(QString, place);
    QFETCH(QString, decimal);
    QCOMPARE(DigitToChinese(key), digit);
    QCOMPARE(PlaceUnitToChinese(key), place);
    QCOMPARE(DecimalUnitToChinese(key), decimal);
}

void TstTemp::roundTo_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up") << 0 << 2.5 << 3.0;
    QTest::newRow("just below half") << 0 << 2.4999 << 2.0;
    QTest::newRow("negative half cut") << 0 << -2.5 << -2.0;
    QTest::newRow("negative cut") << 0 << -2.7 << -2.0;
    QTest::newRow("one digit") << 1 << 0.25 << 0.3;
    QTest::newRow("two digits negative") << 2 << -1.239 << -1.23;
    QTest::newRow("two digits up") << 2 << 12.345 << 12.35;
    QTest::newRow("two digits down") << 2 << 3.14159 << 3.14;
    QTest::newRow("negative digits as zero") << -1 << 7.5 << 8.0;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
    QTest::newRow("negative cent kept") << 2 << -0.29 << -0.29;
    QTest::newRow("negative cents kept") << 2 << -19.99 << -19.99;
    // The binary double nearest 1.005 lies slightly below it, so 1.01 is only reached by rounding
    // the value as its shortest decimal form shows it.
    QTest::newRow("shown half up 1.005") << 2 << 1.005 << 1.01;
    QTest::newRow("shown half up 2.675") << 2 << 2.675 << 2.68;
    // Rounding 9.995 carries through both nines and the units, giving 10.00.
    QTest::newRow("carry through nines") << 2 << 9.995 << 10.0;
    QTest::newRow("negative small cut to zero") << 2 << -0.001 << 0.0;
    // From 2^53 up every double is a whole number, so the value must come back unchanged.
    QTest::newRow("beyond 2^53 unchanged") << 2 << 1e17 << 1e17;
    QTest::newRow("negative beyond 2^53 unchanged") << 0 << -1e17 << -1e17;
    // 4503599627370495.5 is exactly representable, because doubles below 2^52 are spaced 0.5
    // apart. Its half rounds up to 2^52.
    QTest::newRow("large with half") << 0 << 4503599627370495.5 << 4503599627370496.0;
}

void TstTemp::roundTo() {
    QFETCH(int, digits);
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(RoundTo(digits, x), expected);
}

// Every cent value that has no further decimals comes back exactly as it is.
void TstTemp::roundToKeepsCents() {
    // The loop covers -1000.00 to 1000.00 in cents, 200,001 values. Most of them, such as 0.29,
    // are not exact in binary, and RoundTo must still return the same double.
    int changed = 0;
    double first = 0;
    for (int cents = -100000; cents <= 100000; ++cents) {
        const double x = cents / 100.0;
        // The post-increment makes this true only for the first mismatch, so `first` keeps the
        // earliest changed value while `changed` counts all of them.
        if (RoundTo(2, x) != x && changed++ == 0)
            first = x;
    }
    QVERIFY2(changed == 0,
             qPrintable(QStringLiteral("%1 cent values changed, first %2").arg(changed).arg(first)));
}

// RoundHalfUp cuts negatives toward zero like RoundTo. 0.49999999999999994 is the largest double
// below 0.5, and adding 0.5 to it in double arithmetic gives exactly 1.0, yet the expected result
// is 0. Values past the qint64 range clamp to its maximum, and NaN gives 0.
void TstTemp::roundHalfUp_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("half") << 0.5 << qint64(1);
    QTest::newRow("below half") << 0.49 << qint64(0);
    QTest::newRow("negative half") << -2.5 << qint64(-2);
    QTest::newRow("negative") << -2.7 << qint64(-2);
    QTest::newRow("large") << 12345678901.5 << qint64(12345678902);
    QTest::newRow("shown half") << 0.49999999999999994 << qint64(0);
    QTest::newRow("beyond 2^53") << 1e17 << qint64(100000000000000000);
    QTest::newRow("beyond 64 bits") << 1e19 << std::numeric_limits<qint64>::max();
    QTest::newRow("not a number") << std::nan("") << qint64(0);
}

void TstTemp::roundHalfUp() {
    QFETCH(double, x);
    QFETCH(qint64, expected);
    QCOMPARE(RoundHalfUp(x), expected);
}

// Empty pieces are kept at the start, middle and end, items keep their order and duplicates, and
// an empty text yields one empty item.
void TstTemp::splitString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("trailing separator") << "所有|" << QStringList{"所有", ""};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("empty middle") << "a||b" << QStringList{"a", "", "b"};
    QTest::newRow("no separator") << "新增单据" << QStringList{"新增单据"};
    QTest::newRow("leading separator") << "|x" << QStringList{"", "x"};
    QTest::newRow("duplicates kept, unsorted") << "b|a|b" << QStringList{"b", "a", "b"};
}

void TstTemp::splitString() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitString(text, QLatin1Char('|')), items);
}

// FilterNumericKey changes the key in place: an accepted key is left as it is, and a rejected one
// becomes QChar(0).
void TstTemp::filterNumericKey_data() {
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QChar>("expected");
    const QChar swallowed(0);
    // A QByteArray built from a C string excludes the terminator, so this adds exactly 12 rows:
    // '-', '.' and the ten digits.
    for (char c : QByteArray("-.0123456789"))
        QTest::addRow("passes %c", c) << QChar(c) << QChar(c);
    QTest::newRow("backspace") << QChar(8) << QChar(8);
    QTest::newRow("letter") << QChar('a') << swallowed;
    QTest::newRow("capital") << QChar('E') << swallowed;
    QTest::newRow("blank") << QChar(' ') << swallowed;
    // Enter, '+', ',' and 'E' are all rejected, so a number cannot be typed with an exponent, a
    // sign other than '-', or grouping. Full-width digits are rejected as well.
    QTest::newRow("enter") << QChar(13) << swallowed;
    QTest::newRow("comma") << QChar(',') << swallowed;
    QTest::newRow("plus") << QChar('+') << swallowed;
    QTest::newRow("full-width digit") << QChar(0xFF11) << swallowed;
    QTest::newRow("chinese") << QChar(0x4E00) << swallowed;
}

void TstTemp::filterNumericKey() {
    QFETCH(QChar, key);
    QFETCH(QChar, expected);
    FilterNumericKey(key);
    QCOMPARE(key, expected);
}

// QTEST_APPLESS_MAIN runs without a QApplication, since these functions touch no widgets.
QTEST_APPLESS_MAIN(TstTemp)
#include "tst_temp.moc"
