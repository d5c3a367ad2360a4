// The edit boxes never cut a text: typed, pasted or loaded past the text limit, in any script, it stays
// whole for the save to refuse with its field's message.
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
    // Typed past the limit, every character stays: the save, not the box, refuses the text.
    void typingKeepsEveryCharacter_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("buttonEdit");
        for (const char* script : {"letters", "chinese", "emoji", "rare chinese"}) {
            QTest::addRow("%s, edit", script) << QString::fromLatin1(script) << false;
            QTest::addRow("%s, button edit", script) << QString::fromLatin1(script) << true;
        }
    }
    void typingKeepsEveryCharacter() {
        QFETCH(QString, script);
        QFETCH(bool, buttonEdit);
        QWidget form;
        QLineEdit* edit = buttonEdit ? new ButtonEdit(&form) : namedEdit(&form, QStringLiteral("edit"));
        form.show();
        edit->setFocus();
        typeEach(edit, varied(script, kTextLimit + 1));
        QCOMPARE(edit->text(), varied(script, kTextLimit + 1));
        QTest::keyClick(edit, Qt::Key_Home);
        typeEach(edit, QStringLiteral("乙"));
        QCOMPARE(edit->text(), QStringLiteral("乙") + varied(script, kTextLimit + 1));
    }

    // Pasted text goes in whole where the cursor stands, never cut, however long.
    void pasteGoesInWhole_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("one over the limit") << kTextLimit + 1;
        QTest::newRow("10 kB") << 10240;
        QTest::newRow("beyond a box's own default") << 40000;
    }
    void pasteGoesInWhole() {
        QFETCH(int, length);
        QWidget form;
        QComboBox* box = namedEditableCombo(&form, QStringLiteral("box"));
        form.show();
        box->setFocus();
        typeEach(box->lineEdit(), QStringLiteral("甲乙"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Left);
        const QString rare = varied(QStringLiteral("rare chinese"), length);
        QApplication::clipboard()->setText(rare);
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("甲") + rare + QStringLiteral("乙"));
    }

    // A stored text longer than the limit shows whole in every kind of box.
    void loadedTextShowsWhole() {
        const QString stored = varied(QStringLiteral("chinese"), 40000);
        QWidget form;
        ButtonEdit buttonEdit(&form);
        for (QLineEdit* edit :
             {namedEdit(&form, QStringLiteral("edit")), static_cast<QLineEdit*>(&buttonEdit),
              namedEditableCombo(&form, QStringLiteral("box"))->lineEdit()}) {
            edit->setText(stored);
            QCOMPARE(edit->text(), stored);
        }
    }
};

QTEST_MAIN(TestTextLimitEdit)
#include "tst_textlimitedit.moc"
