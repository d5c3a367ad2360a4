// The main window on a 1366×768 screen, sized as the program sizes it there: the window stays on the
// screen and every control of every page can be brought into view, the bill entry's last row included.
#include "AppGlobals.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "bills/BillEntryPanel.h"
#include "shell/main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The part of a widget on the screen: clipped by each parent up to its window, and by the screen.
QRect shownPart(const QWidget* w) {
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return shown & w->screen()->availableGeometry();
}

// A control a clerk uses, not a part inside another one (a combo box's edit, a grid's scroll bars).
bool isControl(const QWidget* w, const QWidget* page) {
    if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLineEdit*>(w) &&
        !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
        !qobject_cast<const QAbstractItemView*>(w) && !qobject_cast<const QPlainTextEdit*>(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p))
            return false;
    return w->isVisible();
}

// Brings a control into view as a scrolling page does when the focus reaches it.
void bringIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(w);
}

// The controls of the page that cannot be seen whole (a control taller than the window: not at all).
QStringList unreachable(QWidget* page) {
    QStringList out;
    const int windowHeight = page->window()->height();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!isControl(w, page))
            continue;
        bringIntoView(w);
        const QRect shown = shownPart(w);
        const bool seen = w->height() < windowHeight ? shown.size() == w->size() : !shown.isEmpty();
        if (!seen)
            out << QStringLiteral("%1 %2 (%3)")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            w->property("text").toString());
    }
    return out;
}

} // namespace

class TestPagesFit : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> app;
    std::unique_ptr<TFormmain> window;

    QTabWidget* pages() const { return control<QTabWidget>(window.get(), QStringLiteral("pg1")); }

private Q_SLOTS:
    void init() {
        app = std::make_unique<AppGlobals>(false);
        window = LogInMainWindow(*app->dm, *app->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() {
        window.reset();
        app.reset();
    }

    void screenIsTheSmallOne() { QCOMPARE(window->screen()->geometry().size(), QSize(1366, 768)); }

    void everyPageFits_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("billEntryShown");
        for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet6", "TabSheet7", "TabSheet9",
                                 "TabSheet8", "TabSheet4", "TabSheet5", "TabSheet10"})
            QTest::newRow(page) << QString(page) << false;
        // The bill entry, the tallest page: its last row holds 收款方式 … 后一条记录.
        QTest::newRow("TabSheet1 with the bill entry") << QStringLiteral("TabSheet1") << true;
    }
    void everyPageFits() {
        QFETCH(QString, page);
        QFETCH(bool, billEntryShown);
        control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"))->setVisible(billEntryShown);
        QWidget* sheet = control<QWidget>(window.get(), page);
        pages()->setCurrentWidget(sheet);
        QCOMPARE(pages()->currentWidget(), sheet);
        QTest::qWait(10); // laid out and shown
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("window %1x%2 at %3,%4")
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())));
        const QStringList missing = unreachable(sheet);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // A box the focus reaches by Enter or a handler, below the part of the page on screen, comes into view.
    void focusBringsABoxIntoView() {
        auto* entry = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        entry->setVisible(true);
        pages()->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet1")));
        QTest::qWait(10);
        for (const char* name : {"Edit37", "Edit1"}) {
            auto* box = control<QWidget>(entry, QString::fromLatin1(name));
            box->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QVERIFY2(shownPart(box).size() == box->size(), name);
        }
    }
};

int main(int argc, char** argv) {
    // A screen of 1366×768 pixels, as a small laptop's.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication application(argc, argv);
    SetUpApplication();
    TestPagesFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagesfit.moc"
