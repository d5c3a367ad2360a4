// Pinyin initials: whole texts, GBK byte sequences and single characters.
#include "app/rules/HzSpell.h"

#include <QRegularExpression>
#include <QTest>

class TestHzSpell : public QObject {
    Q_OBJECT

private slots:
    void textInitials_data();
    void textInitials();
    void byteInitials_data();
    void byteInitials();
    void charPinyin_data();
    void charPinyin();
    void everyGb2312CharacterHasASyllable();
    void symbolRowsGiveNothingButTheirOwnTables();
};

// Text rows: a character with several readings takes its common one alone, but inside a listed
// two-character word it takes the word's reading, so 行 gives x by itself and h in 银行 or 行长.
void TestHzSpell::textInitials_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");

    QTest::newRow("name") << QStringLiteral("张三") << QStringLiteral("zs");
    QTest::newRow("several readings") << QStringLiteral("会议室") << QStringLiteral("hys");
    QTest::newRow("common readings alone") << QStringLiteral("行、长、重、乐") << QStringLiteral("xczl");
    QTest::newRow("word 银行") << QStringLiteral("银行") << QStringLiteral("yh");
    QTest::newRow("word 重庆") << QStringLiteral("重庆") << QStringLiteral("cq");
    QTest::newRow("word 厦门") << QStringLiteral("厦门") << QStringLiteral("xm");
    QTest::newRow("word 音乐") << QStringLiteral("音乐") << QStringLiteral("yy");
    QTest::newRow("word 长沙") << QStringLiteral("长沙") << QStringLiteral("cs");
    QTest::newRow("word 行长") << QStringLiteral("行长") << QStringLiteral("hz");
    // Words are matched in turn along the text: the first 行 goes to 银行 and the second to 行长, so
    // both give h and the initials end in yhhz.
    QTest::newRow("words in a row") << QStringLiteral("中国银行行长") << QStringLiteral("zgyhhz");
    QTest::newRow("word inside a text") << QStringLiteral("A银行1") << QStringLiteral("Ayh1");
    // A blank between the two characters breaks the word, so 行 falls back to its common x and the
    // blank itself is dropped.
    QTest::newRow("split word") << QStringLiteral("银 行") << QStringLiteral("yx");
    QTest::newRow("no word") << QStringLiteral("行人重量") << QStringLiteral("xrzl");
    QTest::newRow("Chinese and ASCII") << QStringLiteral("可乐cola") << QStringLiteral("klcola");
    QTest::newRow("case kept") << QStringLiteral("ABC张三xyz") << QStringLiteral("ABCzsxyz");
    QTest::newRow("blank dropped") << QStringLiteral("a b") << QStringLiteral("ab");
    // ASCII punctuation splits in two: the characters of this row pass through unchanged, while
    // those of the dropped row vanish just as blanks and control characters do.
    QTest::newRow("hyphen kept") << QStringLiteral("A-1") << QStringLiteral("A-1");
    QTest::newRow("punctuation kept")
        << QStringLiteral("!\"#$%&()*+-.:<>?@[]^") << QStringLiteral("!\"#$%&()*+-.:<>?@[]^");
    QTest::newRow("punctuation dropped")
        << QStringLiteral("a_b/c'd,e;f=g\\h`i{j|k}l~m") << QStringLiteral("abcdefghijklm");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x7f") << QStringLiteral("abc");
    // Full-width letters, digits and brackets map to their ASCII forms and keep their case; other
    // full-width signs give nothing.
    QTest::newRow("full-width letters and digits") << QStringLiteral("Ａ１") << QStringLiteral("A1");
    QTest::newRow("full-width brackets") << QStringLiteral("（Ｚ）［ｚ］") << QStringLiteral("(Z)[z]");
    QTest::newRow("full-width others") << QStringLiteral("＃，＿！～") << QString();
    QTest::newRow("circled one") << QStringLiteral("①") << QStringLiteral("1");
    // A numbered symbol gives the first character of its reading, so circled ten, read as "10" in
    // charPinyin, gives only 1; the next two rows trace the same rule for 2 to 6 and for 10, 20
    // and 12.
    QTest::newRow("circled ten") << QStringLiteral("⑩") << QStringLiteral("1");
    QTest::newRow("numbered series") << QStringLiteral("②⒉⑶㈣Ⅴⅵ") << QStringLiteral("223456");
    QTest::newRow("numbered series ends") << QStringLiteral("ⅹ⒛⒇㈩Ⅻ") << QStringLiteral("12211");
    QTest::newRow("small alpha") << QStringLiteral("α") << QStringLiteral("a");
    QTest::newRow("capital alpha") << QStringLiteral("Α") << QStringLiteral("a");
    // Greek letters give the first letter of their reading in either case; two-letter readings
    // such as th for theta and ps for psi still give one letter each.
    QTest::newRow("Greek digraphs") << QStringLiteral("ΘφΧψΩω") << QStringLiteral("tpkpoo");
    QTest::newRow("other symbols") << QStringLiteral("。、【】★℃￥·") << QString();
    QTest::newRow("GB2312 level 1") << QStringLiteral("啊座") << QStringLiteral("az");
    QTest::newRow("GB2312 level 2") << QStringLiteral("亍齄") << QStringLiteral("cz");
    // ü is spelled v in readings (lv and nve in charPinyin), so these characters give l and n.
    QTest::newRow("ü as v") << QStringLiteral("绿女虐") << QStringLiteral("lnn");
    // Characters outside GB2312 but inside GBK still have readings.
    QTest::newRow("GBK extension") << QStringLiteral("丂齊鐵鬱") << QStringLiteral("kqty");
    QTest::newRow("compatibility ideograph") << QStringLiteral("\uF92C") << QStringLiteral("l");
    // Code points GBK cannot take are dropped; the emoji is a surrogate pair and leaves no half of
    // itself behind.
    QTest::newRow("not in GBK") << QStringLiteral("张😀三€") << QStringLiteral("zs");
    // Lone surrogates, high or low, are dropped without taking the character after them along.
    QTest::newRow("unpaired surrogates")
        << QStringLiteral("张") + QChar(0xD800) + QStringLiteral("三") + QChar(0xDC00)
        << QStringLiteral("zs");
    // A high surrogate in the last position is dropped without reading past the end.
    QTest::newRow("high surrogate at the end") << QStringLiteral("张") + QChar(0xD83D) << QStringLiteral("z");
    QTest::newRow("empty") << QString() << QString();
}

void TestHzSpell::textInitials() {
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(GetPinyinInitials(text), initials);
}

// The byte overload reads GBK: a byte for which IsLeadByte holds takes the next byte as its trail,
// whatever that byte is, and a pair with no reading gives nothing. In the digit row the lead byte
// swallows the 1 and only the 2 is left; the ?, the blank and 0xA1 are swallowed the same way
// below.
void TestHzSpell::byteInitials_data() {
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QByteArray>("initials");

    QTest::newRow("name") << QByteArray("\xD5\xC5\xC8\xFD") << QByteArray("zs");
    // A lead byte with no byte after it is dropped.
    QTest::newRow("lone lead byte at the end") << QByteArray("\xD5\xC5\xB0") << QByteArray("z");
    // When the end cuts off the second character after its lead byte, the first pair still gives
    // its initial and the lone lead byte is dropped.
    QTest::newRow("word cut by the end") << QByteArray("\xD2\xF8\xD0") << QByteArray("y");
    QTest::newRow("only a lead byte") << QByteArray("\x81") << QByteArray();
    QTest::newRow("lead byte before a digit") << QByteArray("\xD5"
                                                            "12")
                                              << QByteArray("2");
    QTest::newRow("lead byte before a letter") << QByteArray("\xB0?a") << QByteArray("a");
    QTest::newRow("lead byte before a blank") << QByteArray("x\xB0 y") << QByteArray("xy");
    // 0x80 is not a lead byte (see the last test), so it is dropped on its own and the a after it
    // is kept.
    QTest::newRow("byte 0x80 alone") << QByteArray("\x80"
                                                   "a")
                                     << QByteArray("a");
    QTest::newRow("lead byte 0xFF") << QByteArray("\xFF\xA1"
                                                  "b")
                                    << QByteArray("b");
    // Trail bytes 0xFF and 0x7F make a pair with no reading, and that pair is dropped together
    // with its lead byte.
    QTest::newRow("trail byte 0xFF") << QByteArray("\xB0\xFF"
                                                   "c")
                                     << QByteArray("c");
    QTest::newRow("trail byte 0x7F") << QByteArray("\xB0\x7F"
                                                   "d")
                                     << QByteArray("d");
    // The three symbol rows that have tables give nothing outside those tables: below trail 0xA1,
    // and in the gaps inside each row.
    QTest::newRow("full-width row below 0xA1") << QByteArray("\xA3\x41") << QByteArray();
    QTest::newRow("numbered row below 0xA1") << QByteArray("\xA2\x50") << QByteArray();
    QTest::newRow("numbered row gap") << QByteArray("\xA2\xAB\xA2\xE3") << QByteArray();
    QTest::newRow("Greek row gap") << QByteArray("\xA6\xB9\xA6\xD9") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestHzSpell::byteInitials() {
    QFETCH(QByteArray, gbk);
    QFETCH(QByteArray, initials);
    QCOMPARE(GetPinyinInitials(gbk), initials);
}

// count is how many bytes GetCharPinyin may read. It reads one character at most, so extra bytes
// are ignored. A lead byte whose trail lies beyond count, or whose trail is a digit, gives
// nothing.
void TestHzSpell::charPinyin_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("pinyin");

    QTest::newRow("syllable") << QByteArray("\xD5\xC5") << 2 << QByteArray("zhang");
    QTest::newRow("six letters") << QByteArray("\xB4\xB2") << 2 << QByteArray("chuang");
    QTest::newRow("lv") << QByteArray("\xC2\xCC") << 2 << QByteArray("lv");
    QTest::newRow("nve") << QByteArray("\xC5\xB0") << 2 << QByteArray("nve");
    QTest::newRow("most common reading") << QByteArray("\xD0\xD0") << 2 << QByteArray("xing");
    QTest::newRow("more bytes than the character") << QByteArray("\xD5\xC5x") << 3 << QByteArray("zhang");
    QTest::newRow("lead byte alone") << QByteArray("\xD5\xC5") << 1 << QByteArray();
    QTest::newRow("lead byte before a digit") << QByteArray("\xD5"
                                                            "1")
                                              << 2 << QByteArray();
    // Numbered symbols read as their digits; full-width letters read as their ASCII letter and
    // keep their case.
    QTest::newRow("circled ten") << QByteArray("\xA2\xE2") << 2 << QByteArray("10");
    QTest::newRow("roman twelve") << QByteArray("\xA2\xFC") << 2 << QByteArray("12");
    QTest::newRow("full stop twenty") << QByteArray("\xA2\xC4") << 2 << QByteArray("20");
    QTest::newRow("full-width Z") << QByteArray("\xA3\xDA") << 2 << QByteArray("Z");
    QTest::newRow("full-width low line") << QByteArray("\xA3\xDF") << 2 << QByteArray();
    QTest::newRow("theta") << QByteArray("\xA6\xC8") << 2 << QByteArray("th");
    QTest::newRow("capital omega") << QByteArray("\xA6\xB8") << 2 << QByteArray("o");
    QTest::newRow("psi") << QByteArray("\xA6\xD7") << 2 << QByteArray("ps");
    // Single ASCII bytes: a letter reads as itself, a blank reads as nothing, and a count of zero
    // reads nothing.
    QTest::newRow("letter") << QByteArray("a") << 1 << QByteArray("a");
    QTest::newRow("blank") << QByteArray(" ") << 1 << QByteArray();
    QTest::newRow("nothing") << QByteArray("a") << 0 << QByteArray();
}

void TestHzSpell::charPinyin() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QByteArray, pinyin);
    // For every row here, the initial must be the first byte of the reading, so an empty reading
    // gives an empty initial.
    QCOMPARE(GetCharPinyin(bytes.constData(), count), pinyin);
    QCOMPARE(GetCharInitial(bytes.constData(), count), pinyin.left(1));
}

// GB2312 hanzi lie in rows 0xB0 to 0xF7 with trail bytes 0xA1 to 0xFE: 72 rows of 94 make 6768
// codes, and leaving out the five skipped codes gives 6763. Each must read as one to six lowercase
// letters; on a failure the code is printed in hex.
void TestHzSpell::everyGb2312CharacterHasASyllable() {
    const QRegularExpression syllable(QStringLiteral("^[a-z]{1,6}$"));
    int characters = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9)
                continue; // the five unused codes at the end of level 1
            const char code[2] = {char(lead), char(trail)};
            const QString pinyin = QString::fromLatin1(GetCharPinyin(code, 2));
            QVERIFY2(syllable.match(pinyin).hasMatch(), qPrintable(QString::number(lead * 256 + trail, 16)));
            ++characters;
        }
    }
    // The count proves that the loop skipped exactly the five codes and no others.
    QCOMPARE(characters, 6763);
}

// Rows 0xA2, 0xA3 and 0xA6, which have tables, are left out; each listed row must give nothing for
// every trail byte from 0x40 to 0xFF.
void TestHzSpell::symbolRowsGiveNothingButTheirOwnTables() {
    for (int lead : {0xA1, 0xA4, 0xA5, 0xA7, 0xA8, 0xA9}) {
        for (int trail = 0x40; trail <= 0xFF; ++trail) {
            const char code[2] = {char(lead), char(trail)};
            QVERIFY2(GetCharPinyin(code, 2).isEmpty(), qPrintable(QString::number(lead * 256 + trail, 16)));
        }
    }
    // The ends of the lead byte range: 0x80 lies outside it, while 0x81 and 0xFF lie inside.
    QVERIFY(!IsLeadByte(0x80));
    QVERIFY(IsLeadByte(0x81));
    QVERIFY(IsLeadByte(0xFF));
}

QTEST_GUILESS_MAIN(TestHzSpell)
#include "tst_hzspell.moc"
