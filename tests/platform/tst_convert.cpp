// Reading numbers from text.
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <QTest>

class TstConvert : public QObject {
    Q_OBJECT
private slots:
    void toFloat_data();
    void toFloat();
    void toFloatRefuses_data();
    void toFloatRefuses();
};

// Beyond plain decimals, spaces around the number are accepted, and the largest finite double must
// come back as exactly that value.
void TstConvert::toFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << "12.5" << 12.5;
    QTest::newRow("negative") << "-0.29" << -0.29;
    QTest::newRow("blanks around") << " 3 " << 3.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("largest finite") << "1.7976931348623157e308" << 1.7976931348623157e308;
}

void TstConvert::toFloat() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Convert::toFloat(text), value);
}

// Refused inputs are the spelled-out infinities and NaN, values past a double's range,
// non-numbers, the empty text and a comma as decimal separator. Each row is named by its text.
void TstConvert::toFloatRefuses_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"inf", "-inf", "infinity", "nan", "NaN", "1e400", "-1e400", "abc", "", "1,5"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TstConvert::toFloatRefuses() {
    QFETCH(QString, text);
    // Any value returned fails the row, showing what was read. Only a ConversionError whose
    // message quotes the text exactly counts as the refusal.
    try {
        const double v = Convert::toFloat(text);
        QFAIL(qPrintable(QStringLiteral("'%1' read as %2").arg(text).arg(v)));
    } catch (const ConversionError& e) {
        QCOMPARE(e.text(), QStringLiteral("'%1'不是有效的数值").arg(text));
    }
}

// No widgets are used, so the test runs without an application object.
QTEST_APPLESS_MAIN(TstConvert)
#include "tst_convert.moc"
