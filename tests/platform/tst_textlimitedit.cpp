// The edit boxes stop at the text limit as the rules count it: 200 characters of any script, an emoji
// or a rare Chinese character counting once; typed or pasted text beyond them is cut where it went in.
#include "platform/data/TextLimit.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// count characters of one script, each typed as one key press.
QString varied(const QString& script, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        char32_t c = U'a' + char32_t(i % 26);
        if (script == QLatin1String("chinese"))
            c = 0x4E00 + char32_t(i * 37 % 0x5000);
        else if (script == QLatin1String("emoji"))
            c = 0x1F300 + char32_t(i * 7 % 0x250);
        else if (script == QLatin1String("rare chinese"))
            c = 0x20000 + char32_t(i * 37 % 0xA6D0);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

void typeEach(QWidget* edit, const QString& text) {
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

} // namespace

class TestTextLimitEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingStopsAtTheLimit_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("buttonEdit");
        for (const char* script : {"letters", "chinese", "emoji", "rare chinese"}) {
            QTest::addRow("%s, edit", script) << QString::fromLatin1(script) << false;
            QTest::addRow("%s, button edit", script) << QString::fromLatin1(script) << true;
        }
    }
    void typingStopsAtTheLimit() {
        QFETCH(QString, script);
        QFETCH(bool, buttonEdit);
        QWidget form;
        QLineEdit* edit = buttonEdit ? new ButtonEdit(&form) : namedEdit(&form, QStringLiteral("edit"));
        form.show();
        edit->setFocus();
        const QString text = varied(script, kTextLimit + 1);
        typeEach(edit, text);
        QCOMPARE(edit->text().toUcs4().size(), qsizetype(kTextLimit));
        QCOMPARE(edit->text(), varied(script, kTextLimit));
        // A key pressed inside the full box changes nothing.
        QTest::keyClick(edit, Qt::Key_Home);
        typeEach(edit, QStringLiteral("乙"));
        QCOMPARE(edit->text(), varied(script, kTextLimit));
        // A letter taken off makes room for one emoji.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeEach(edit, QStringLiteral("😀"));
        QCOMPARE(edit->text(), varied(script, kTextLimit - 1) + QStringLiteral("😀"));
    }

    // Pasted text fills the box up to the limit and is cut where it went in, never inside a character.
    void pasteIsCutWhereItWentIn() {
        QWidget form;
        QComboBox* box = namedEditableCombo(&form, QStringLiteral("box"));
        form.show();
        box->setFocus();
        typeEach(box->lineEdit(), QStringLiteral("甲乙"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Left);
        const QString rare = varied(QStringLiteral("rare chinese"), kTextLimit);
        QApplication::clipboard()->setText(rare);
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("甲") +
                                              varied(QStringLiteral("rare chinese"), kTextLimit - 2) +
                                              QStringLiteral("乙"));
    }
};

QTEST_MAIN(TestTextLimitEdit)
#include "tst_textlimitedit.moc"
