// The edit with a ">>>" button: the button shows while the edit or the button has the focus, and
// hides after its click action, also when the action fails.
#include "platform/ui/ButtonEdit.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

struct Form {
    QWidget widget;
    ButtonEdit* first = new ButtonEdit;
    QLineEdit* other = new QLineEdit;
    ButtonEdit* second = new ButtonEdit(nullptr, QStringLiteral("..."));
    Form() {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(first);
        layout->addWidget(other);
        layout->addWidget(second);
        other->setFocus(); // the form opens with the focus outside the fields
        widget.show();
        widget.activateWindow();
    }
    QPushButton* button() const { return first->button(); }
};

} // namespace

class TestButtonEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visibleWhileFocused();
    void clickKeepsButtonUntilActionEnds();
    void tabThroughButton();
    void failedActionHidesButton();
    void alwaysVisible();
};

void TestButtonEdit::visibleWhileFocused() {
    Form f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    QVERIFY(f.button()->isHidden());
    QVERIFY(f.second->button()->isHidden());
    QCOMPARE(f.second->button()->text(), QStringLiteral("..."));

    f.first->setFocus();
    QVERIFY(f.button()->isVisible());
    // The button lies over the edit's right end.
    QCOMPARE(f.button()->geometry().right(), f.first->rect().right());

    f.other->setFocus();
    QVERIFY(f.button()->isHidden());
}

void TestButtonEdit::clickKeepsButtonUntilActionEnds() {
    Form f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    bool visibleDuringAction = false;
    connect(f.first, &ButtonEdit::buttonClicked, this,
            [&] { visibleDuringAction = f.button()->isVisible(); });
    f.first->setFocus();

    QTest::mouseClick(f.button(), Qt::LeftButton);
    QVERIFY(visibleDuringAction);
    // The focus went back to the field that opened the action, not on to the next field.
    QVERIFY(f.first->hasFocus());
    QVERIFY(f.button()->isVisible());
    QVERIFY(!f.other->hasFocus());
    QVERIFY(!f.second->hasFocus());
    QVERIFY(f.second->button()->isHidden());
}

void TestButtonEdit::tabThroughButton() {
    Form f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Tab);
    QVERIFY(f.button()->hasFocus());
    QVERIFY(f.button()->isVisible());
    QTest::keyClick(f.button(), Qt::Key_Tab);
    QVERIFY(f.other->hasFocus());
    QVERIFY(f.button()->isHidden());
}

void TestButtonEdit::failedActionHidesButton() {
    Form f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    connect(f.first, &ButtonEdit::buttonClicked, this, [] { throw std::runtime_error("look-up failed"); });
    f.first->setFocus();
    f.button()->setFocus();
    QVERIFY(f.button()->isVisible());

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.button()->click());
    QVERIFY(f.first->hasFocus()); // back in its field, ready for another try
    f.other->setFocus();
    QVERIFY(f.button()->isHidden());
}

void TestButtonEdit::alwaysVisible() {
    Form f;
    QTRY_VERIFY(f.widget.isActiveWindow());
    f.first->setButtonAlwaysVisible(true);
    QVERIFY(f.button()->isVisible());
    f.other->setFocus();
    QVERIFY(f.button()->isVisible());
    f.button()->click();
    QVERIFY(f.button()->isVisible());
}

QTEST_MAIN(TestButtonEdit)
#include "tst_buttonedit.moc"
