// The bill entry driven with the keys a clerk presses, in the logged-in main window with the bill
// boxes shown: the Enter chain from the goods name to an added line, the pickers chosen with the
// arrows and Enter, moves, F7 and F8.
#include "BillsFixture.h"
#include "Controls.h"
#include "DialogPoll.h"
#include "KeyScript.h"
#include "MainWindowLogin.h"
#include "app/DateField.h"
#include "app/dl.h"
#include "bills/BillEntryPanel.h"
#include "bills/dcbzxx.h"
#include "bills/dcspxx.h"
#include "bills/pickers/dckhxx.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/SafeApplication.h"
#include "shell/main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

class TestBillEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;
    std::unique_ptr<TFormmain> window;
    BillEntryPanel* panel = nullptr;

    QList<QPointer<QTimer>> m_polls; // stopped when the test ends, shown or not

    // A key held down: the auto-repeated press, as the window system delivers it.
    void repeatKey(Qt::Key key) {
        qt_handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier,
                          key == Qt::Key_Return ? QStringLiteral("\r") : QString(), true);
    }

    // Enter held down: `repeats` presses after the first go to whatever has the focus by then (a
    // picker opened meanwhile included), none marked as a repeat, as a keyboard sends them once a
    // picker has opened and closed; `pairs` sends a release of the same time before each (as the
    // window system does), else there is no release until the key is let go. Then an open goods
    // picker takes its row with a fresh Enter. Returns whether one was open when the key was let go.
    bool holdEnter(bool pairs, int repeats = 12) {
        activate();
        int step = 0;
        bool done = false;
        bool pickerOpen = false;
        auto* ticks = new QTimer(this);
        m_polls << ticks;
        connect(ticks, &QTimer::timeout, this, [&, ticks] {
            const ulong time = 5000 + 33 * step; // the window system's clock, in ms
            if (!QApplication::activeWindow())
                activate(); // a closed picker gives the keyboard back, as the window manager does
            const auto post = [time](QEvent::Type type) {
                auto* key = new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                key->setTimestamp(time);
                QCoreApplication::postEvent(QApplication::focusWidget(), key);
            };
            if (step <= repeats) {
                if (step > 0 && pairs)
                    post(QEvent::KeyRelease);
                post(QEvent::KeyPress);
            } else if (step == repeats + 1) {
                post(QEvent::KeyRelease);
            } else if (auto* picker = qobject_cast<TFormdcspxx*>(QApplication::activeModalWidget())) {
                pickerOpen = pickerOpen || step == repeats + 2;
                QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Return);
            } else {
                ticks->stop();
                done = true;
            }
            ++step;
        });
        ticks->start(15);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
        return pickerOpen;
    }

    // 雪碧 taken through the goods picker over all goods (Enter in an empty 商品名称).
    void pickSprite() {
        onDialog<TFormdcspxx>(this, [this](TFormdcspxx* picker) {
            auto* grid = control<ListGrid>(picker, "DBGrid1");
            for (int row = 0; row < 3 && f->dm->qdcsp.text(QStringLiteral("spmc")) != QStringLiteral("雪碧");
                 ++row)
                QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        control<ButtonEdit>(panel, "Edit7")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(control<ButtonEdit>(panel, "Edit7")->text(), QStringLiteral("雪碧"));
        QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));
    }

    // The field's ">>>" reached with Tab and pressed with the space bar.
    void pressButtonOf(ButtonEdit* field) {
        field->setFocus();
        press(Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget*>(field->button()));
        press(Qt::Key_Space);
    }

    // The window has the keyboard, as on a clerk's screen (a closed picker or the hidden login dialog
    // may not give it back here).
    void activate() {
        if (QApplication::activeWindow() != window.get())
            QApplication::setActiveWindow(window.get());
    }

    // The key goes where the window's focus is, as on a clerk's screen.
    void press(Qt::Key key) {
        activate();
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key);
    }

    QWidget* focused() const { return window->focusWidget(); }

    // Text as an input method commits it (Chinese is never typed key by key).
    void typeInto(QWidget* box, const QString& text) {
        box->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }

    QStringList workLines() {
        return BillsFixture::rows(QStringLiteral("select spmc, sl, dj, je from x_djmxlsb order by iid"));
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<BillsFixture>();
        BillsFixture::exec(
            QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('可乐','','瓶',3,'KL'),"
                           "('可可','','杯',5,'KK'),('雪碧','','瓶',2.5,'XB')"));
        BillsFixture::fillSortKeys();
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        panel = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        panel->setVisible(true); // hidden in the delivered configuration
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        f->boxes.clear();
    }

    void cleanup() {
        stopDialogPolls(this);
        for (const QPointer<QTimer>& poll : std::as_const(m_polls))
            delete poll.data();
        m_polls.clear();
        window.reset();
        f.reset();
    }

    void firstShowStartsABill() {
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000001"));
        QCOMPARE(control<QLineEdit>(panel, "Edit33")->text(), QStringLiteral("001"));
        QCOMPARE(control<DateField>(panel, "Edit1")->text(), BillsFixture::Today);
        QCOMPARE(control<QComboBox>(panel, "ComboBox6")->count(), 91);
        QCOMPARE(control<QLineEdit>(panel, "Edit8")->text(), QStringLiteral("0"));
        QCOMPARE(control<QComboBox>(panel, "ComboBox5")->currentText(), QStringLiteral("现金"));
    }

    void enterChainAddsALine() {
        // The header: boxes switched off or hidden pass the focus on.
        control<DateField>(panel, "Edit1")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QComboBox>(panel, "ComboBox2"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QComboBox>(panel, "cbzh"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "ebzsm")));
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));

        // Goods name, Enter, Enter: one line of quantity 1 at the goods' price.
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("雪碧"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));
        QCOMPARE(control<QLineEdit>(panel, "Edit8")->text(), QStringLiteral("2.5"));
        QCOMPARE(control<QLineEdit>(panel, "Edit10")->text(), QStringLiteral("3")); // 2.5 rounded half up
        press(Qt::Key_Return);
        QCOMPARE(workLines(), QStringList{"雪碧/1/2.5/3"});
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));
        QCOMPARE(panel->statusPanelText(5), QStringLiteral("3"));
        QCOMPARE(control<QLineEdit>(panel, "Edit37")->text(), QStringLiteral("3"));
        QCOMPARE(control<QLineEdit>(panel, "Edit38")->text(), QStringLiteral("0"));

        // Goods the look-up does not find: Enter moves on, the quantity typed, keys filtered.
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("冰块"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));
        control<QLineEdit>(panel, "Edit9")->setFocus();
        QTest::keyClicks(control<QLineEdit>(panel, "Edit9"), QStringLiteral("x2"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QComboBox>(panel, "ComboBox1"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QLineEdit>(panel, "Edit8"));
        control<QLineEdit>(panel, "Edit8")->setFocus();
        QTest::keyClicks(control<QLineEdit>(panel, "Edit8"), QStringLiteral("a1.5"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));
        press(Qt::Key_Return);
        QCOMPARE(workLines(), (QStringList{"雪碧/1/2.5/3", "冰块/2/1.5/3"}));
        QCOMPARE(f->boxes, QStringList());
    }

    // Numeric boxes filter characters only: Tab, Shift+Tab, Delete and Backspace work in them.
    void numericBoxesLetEditingKeysThrough() {
        for (QLineEdit* box : {control<QLineEdit>(panel, "Edit9"), control<QLineEdit>(panel, "Edit8")}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("12x3"));
            QCOMPARE(box->text(), QStringLiteral("123"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
            QCOMPARE(box->text(), QStringLiteral("2"));
            press(Qt::Key_Tab);
            QVERIFY(focused() != box);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY(focused() != box);
        }
    }

    void heldEnterAddsOneLine() {
        // What a held Enter did: the picker over all goods, its first row taken and added.
        onDialog<TFormdcspxx>(this, [this](TFormdcspxx* picker) {
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Return);
        });
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("雪碧"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(workLines(), QStringList{"雪碧/1/2.5/3"});
        for (int repeat = 0; repeat < 6; ++repeat) {
            repeatKey(Qt::Key_Return);
            repeatKey(Qt::Key_F4);
            QApplication::processEvents();
        }
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_F4}) // let go
            qt_handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier);
        QCOMPARE(workLines(), QStringList{"雪碧/1/2.5/3"});
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));
    }

    // Enter held after a picker has been used acts once, on what its first press asked for: on
    // 输入完一行确定 the one line, on a name that many goods match the picker (which then waits for a
    // fresh Enter).
    void heldEnterActsOnce_data() {
        QTest::addColumn<QString>(
            "goods"); // typed in 商品名称 before the key goes down; empty: on 输入完一行确定
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<bool>("pickerOpen");
        for (const bool pairs : {false, true}) {
            const char* how = pairs ? "release and press of one time" : "presses without release";
            QTest::addRow("line, %s", how) << QString() << pairs << false;
            QTest::addRow("name of many goods, %s", how) << QStringLiteral("可") << pairs << true;
        }
    }
    void heldEnterActsOnce() {
        QFETCH(QString, goods);
        QFETCH(bool, pairs);
        QFETCH(bool, pickerOpen);
        pickSprite();
        if (!goods.isEmpty()) {
            press(Qt::Key_Return);
            typeInto(control<ButtonEdit>(panel, "Edit7"), goods);
        }
        QCOMPARE(holdEnter(pairs), pickerOpen);
        QCOMPARE(workLines(), QStringList{"雪碧/1/2.5/3"});
        QCOMPARE(focused(), goods.isEmpty() ? static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7"))
                                            : control<QPushButton>(panel, "BitBtn5"));
        QCOMPARE(f->boxes, QStringList());
    }

    // A scanner's taps last a millisecond: the picker opens on the Enter press and closes on the next,
    // so neither release reaches a window of the program. The Enter after them still adds the line.
    void pickerOpenedAndClosedByEnterTaps() {
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可"));
        QString first;
        KeyScript keys;
        keys.press(Qt::Key_Return, 30000)
            .waitFor([] { return qobject_cast<TFormdcspxx*>(QApplication::activeWindow()) != nullptr; })
            .then([&] { first = f->dm->qdcsp.text(QStringLiteral("spmc")); })
            .press(Qt::Key_Return, 31000)
            .waitFor([this] { return QApplication::activeWindow() == window.get(); })
            .press(Qt::Key_Return, 32000)
            .release(Qt::Key_Return, 32001);
        QVERIFY(keys.run());
        QVERIFY(first.startsWith(QStringLiteral("可")));
        QCOMPARE(workLines().size(), 1);
        QVERIFY2(workLines().first().startsWith(first + QStringLiteral("/1/")),
                 qPrintable(workLines().first()));
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));
        QCOMPARE(f->boxes, QStringList());
    }

    // A picker gives the focus back to the field that opened it; a save leaves it in 商品名称.
    void focusAfterPickersAndSave() {
        BillsFixture::exec(QStringLiteral("insert into x_bzsmb(bzsm,pyzjh) values('少冰','sb')"));
        onDialog<TFormdcbzxx>(this, [](TFormdcbzxx* picker) {
            QTest::keyClick(control<QLineEdit>(picker, "Edit1"), Qt::Key_Return);
        });
        pressButtonOf(control<ButtonEdit>(panel, "ebzsm"));
        QCOMPARE(control<ButtonEdit>(panel, "ebzsm")->text(), QStringLiteral("少冰"));
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "ebzsm")));

        onDialog<TFormdcspxx>(this, [this](TFormdcspxx* picker) {
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Escape);
        });
        control<ButtonEdit>(panel, "Edit7")->setText(QStringLiteral("可"));
        pressButtonOf(control<ButtonEdit>(panel, "Edit7"));
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));

        f->settings->setPrintOnSaveOnly(false);
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("雪碧"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        control<QLineEdit>(panel, "Edit37")->setFocus();
        press(Qt::Key_F7);
        QCOMPARE(f->count("x_djhzb"), 1);
        QCOMPARE(focused(), static_cast<QWidget*>(control<ButtonEdit>(panel, "Edit7")));
    }

    // A refilled or preset value starts selected, so what is typed replaces it.
    void presetsStartSelected() {
        control<QLineEdit>(panel, "Edit37")->setFocus();
        control<QLineEdit>(panel, "Edit37")->selectAll();
        QTest::keyClick(control<QLineEdit>(panel, "Edit37"), Qt::Key_Backspace);
        QCOMPARE(control<QLineEdit>(panel, "Edit37")->text(), QStringLiteral("0"));
        QTest::keyClicks(control<QLineEdit>(panel, "Edit37"), QStringLiteral("800"));
        QCOMPARE(control<QLineEdit>(panel, "Edit37")->text(), QStringLiteral("800"));

        control<QLineEdit>(panel, "Edit9")->setFocus();
        control<QLineEdit>(panel, "Edit9")->selectAll();
        QTest::keyClick(control<QLineEdit>(panel, "Edit9"), Qt::Key_Backspace);
        QTest::keyClicks(control<QLineEdit>(panel, "Edit9"), QStringLiteral("5"));
        QCOMPARE(control<QLineEdit>(panel, "Edit9")->text(), QStringLiteral("5"));

        // Reached by Enter, the price's preset "0" is replaced.
        control<QComboBox>(panel, "ComboBox1")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(panel, "Edit8")));
        QTest::keyClicks(control<QLineEdit>(panel, "Edit8"), QStringLiteral("12"));
        QCOMPARE(control<QLineEdit>(panel, "Edit8")->text(), QStringLiteral("12"));
    }

    // Clicked into, a box that shows a preset or refilled value has it selected: what is typed replaces it.
    void clickedPresetIsReplaced_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("填单日期") << "Edit1"
                                  << "2024-05-08";
        QTest::newRow("排队序号") << "Edit33"
                                  << "800";
        QTest::newRow("数量") << "Edit9"
                              << "800";
        QTest::newRow("单价") << "Edit8"
                              << "800";
        QTest::newRow("金额") << "Edit10"
                              << "800";
        QTest::newRow("折后金额") << "Edit36"
                                  << "800";
        QTest::newRow("实收金额") << "Edit37"
                                  << "800";
        QTest::newRow("收银员") << "ComboBox2"
                                << "Li";
        QTest::newRow("单位") << "ComboBox1"
                              << "box";
        QTest::newRow("折扣") << "ComboBox6"
                              << "8.5";
        QTest::newRow("收款方式") << "ComboBox5"
                                  << "WX";
    }
    void clickedPresetIsReplaced() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        control<QCheckBox>(panel, "cbb1")->setChecked(true); // the discount boxes take input
        pickSprite();                                        // refills 单位 and the figures
        auto* combo = panel->findChild<QComboBox*>(box);
        QLineEdit* edit = combo ? combo->lineEdit() : control<QLineEdit>(panel, box);
        QVERIFY2(!edit->text().isEmpty(), "a preset or refilled value");
        activate();
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(focused(), combo ? static_cast<QWidget*>(combo) : edit);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
    }

    // Left, the amount received shows the cents it will be stored with.
    void receivedRoundsWhenLeft() {
        control<QLineEdit>(panel, "Edit37")->setFocus();
        control<QLineEdit>(panel, "Edit37")->selectAll();
        QTest::keyClicks(control<QLineEdit>(panel, "Edit37"), QStringLiteral("10.125"));
        press(Qt::Key_Tab);
        QCOMPARE(control<QLineEdit>(panel, "Edit37")->text(), QStringLiteral("10.13"));
    }

    // Columns and list boxes show their whole values: the set widths are the least.
    void columnsAndBoxesFitTheirContent() {
        const QString method = QStringLiteral("银行卡转账支付");
        const QString unit = QStringLiteral("千克（散装）");
        BillsFixture::exec(QStringLiteral("insert into x_skfsb(skfs) values('%1')").arg(method));
        BillsFixture::exec(
            QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('大米','','%1',12345.678,'DM')")
                .arg(unit));
        panel->N2Click();
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("大米"));
        press(Qt::Key_Return);
        control<QLineEdit>(panel, "Edit9")->setFocus();
        control<QLineEdit>(panel, "Edit9")->selectAll();
        QTest::keyClicks(control<QLineEdit>(panel, "Edit9"), QStringLiteral("1000.25"));
        control<QPushButton>(panel, "BitBtn5")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(f->count("x_djmxlsb"), 1);
        ListGrid* grid = control<ListGrid>(panel, "DBGrid1");
        const QAbstractItemView* view = grid; // the content width of a column
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            QVERIFY2(grid->columnWidth(column) >= view->sizeHintForColumn(column),
                     qPrintable(grid->columns().at(column).title));
            QVERIFY(grid->columnWidth(column) >= grid->columns().at(column).width);
        }
        for (QComboBox* box :
             {control<QComboBox>(panel, "ComboBox5"), control<QComboBox>(panel, "ComboBox1")}) {
            const QString longest = box == control<QComboBox>(panel, "ComboBox5") ? method : unit;
            QVERIFY(box->findText(longest) >= 0);
            QTRY_VERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(longest) + 24,
                         qPrintable(longest));
        }
    }

    void goodsPickerWithArrowsAndEnter() {
        onDialog<TFormdcspxx>(this, [this](TFormdcspxx* picker) {
            QCOMPARE(picker->focusWidget(), static_cast<QWidget*>(control<ListGrid>(picker, "DBGrid1")));
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Down);
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Return);
        });
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可"));
        press(Qt::Key_Return);
        const QString second = f->dm->qdcsp.valueAt(1, QStringLiteral("spmc")).toString();
        QCOMPARE(control<ButtonEdit>(panel, "Edit7")->text(), second);
        QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));

        // Esc leaves the picker with nothing copied.
        control<QPushButton>(panel, "BitBtn1")->click();
        onDialog<TFormdcspxx>(this, [this](TFormdcspxx* picker) {
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Escape);
        });
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可"));
        press(Qt::Key_Return);
        QCOMPARE(control<ButtonEdit>(panel, "Edit7")->text(), QStringLiteral("可"));
        QCOMPARE(control<QLineEdit>(panel, "Edit8")->text(), QStringLiteral("0"));
    }

    void customerPickerAndEmptyConfirm() {
        BillsFixture::exec(
            QStringLiteral("insert into x_khmcb(khmc,khdh,khdz,pyzjh) values('张三','138','东路','zs'),"
                           "('张三丰','139','西路','zsf')"));
        BillsFixture::fillSortKeys();
        control<QCheckBox>(panel, "cbb2")->setChecked(true);
        onDialog<TFormdckhxx>(this, [](TFormdckhxx* picker) {
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Return);
        });
        typeInto(control<ButtonEdit>(panel, "Edit3"), QStringLiteral("zs"));
        press(Qt::Key_Return);
        QCOMPARE(control<ButtonEdit>(panel, "Edit3")->text(),
                 f->dm->qdckh.valueAt(0, QStringLiteral("khmc")).toString());
        QCOMPARE(focused(), control<QLineEdit>(panel, "Edit4"));

        // A search that finds nothing, then "确定": nothing is copied.
        control<ButtonEdit>(panel, "Edit3")->setText(QStringLiteral("张"));
        onDialog<TFormdckhxx>(this, [](TFormdckhxx* picker) {
            control<QLineEdit>(picker, "Edit1")->setText(QStringLiteral("无此人"));
            control<QPushButton>(picker, "BitBtn3")->click();
            QTest::keyClick(control<QLineEdit>(picker, "Edit1"),
                            Qt::Key_Return); // Enter in the search box does nothing
            QVERIFY(picker->isVisible());
            control<QPushButton>(picker, "okButton")->click();
        });
        control<ButtonEdit>(panel, "Edit3")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(control<ButtonEdit>(panel, "Edit3")->text(), QStringLiteral("张"));
    }

    void remarkPicker() {
        BillsFixture::exec(
            QStringLiteral("insert into x_bzsmb(bzsm,pyzjh) values('少冰','sb'),('加急','jj')"));
        // One match still opens the picker; Enter anywhere in it takes the current row.
        onDialog<TFormdcbzxx>(this, [](TFormdcbzxx* picker) {
            QTest::keyClick(control<QLineEdit>(picker, "Edit1"), Qt::Key_Return);
        });
        control<ButtonEdit>(panel, "ebzsm")->setText(QStringLiteral("冰"));
        control<ButtonEdit>(panel, "ebzsm")->button()->click();
        QCOMPARE(control<ButtonEdit>(panel, "ebzsm")->text(), QStringLiteral("少冰"));

        // "全部删除" after narrowing deletes every remark; the empty list then copies nothing.
        onDialog<TFormdcbzxx>(this, [](TFormdcbzxx* picker) {
            control<QLineEdit>(picker, "Edit1")->setText(QStringLiteral("加"));
            control<QPushButton>(picker, "BitBtn3")->click();
            control<QPushButton>(picker, "BitBtn4")->click();
            QCOMPARE(control<ListGrid>(picker, "DBGrid1")->model()->rowCount(), 0);
            QTest::keyClick(control<ListGrid>(picker, "DBGrid1"), Qt::Key_Return);
        });
        control<ButtonEdit>(panel, "ebzsm")->button()->click();
        QCOMPARE(f->boxes, QStringList{"询问|您确定要全部删除备注记录吗？"});
        QCOMPARE(f->count("x_bzsmb"), 0);
        QCOMPARE(control<ButtonEdit>(panel, "ebzsm")->text(), QStringLiteral("少冰"));
    }

    void f7SavesAndStartsANewBill() {
        f->settings->setPrintOnSaveOnly(false); // the print after the save: tst_billprint
        control<QLineEdit>(panel, "Edit33")->clear();
        control<QLineEdit>(panel, "Edit33")->setFocus();
        QTest::keyClicks(control<QLineEdit>(panel, "Edit33"), QStringLiteral("A12"));
        QCOMPARE(control<QLineEdit>(panel, "Edit33")->text(), QStringLiteral("12"));
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可乐"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_F7);
        QCOMPARE(
            BillsFixture::rows("select djh, zsl, zje, sgdh, jsr from x_djhzb"),
            QStringList{"20240507000001/1/3/012/" + control<QComboBox>(panel, "ComboBox2")->currentText()});
        QCOMPARE(f->count("x_djmxb"), 1);
        QCOMPARE(f->boxes, QStringList());
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000002"));
        QCOMPARE(f->count("x_djmxlsb"), 0);

        // An empty bill: F7 and F6 do nothing.
        press(Qt::Key_F7);
        press(Qt::Key_F6);
        QCOMPARE(f->boxes, QStringList());
        QCOMPARE(f->count("x_djhzb"), 1);
    }

    // The queue number box takes no more digits than the next number can carry: after the longest, the
    // next bill gets the number after it and saves.
    void queueNumberBoxKeepsTheNextNumberWithin() {
        f->settings->setPrintOnSaveOnly(false);
        auto* queue = control<QLineEdit>(panel, "Edit33");
        for (int bill = 0; bill < 2; ++bill) {
            if (bill == 0) {
                queue->clear();
                queue->setFocus();
                QTest::keyClicks(queue, QString(20, QLatin1Char('9')));
                QCOMPARE(queue->text(), QString(18, QLatin1Char('9')));
            } else {
                QCOMPARE(queue->text(), QStringLiteral("1000000000000000000"));
            }
            typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可乐"));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_F7);
            QVERIFY2(f->boxes.isEmpty(), qPrintable(f->boxes.join(QLatin1Char('|'))));
        }
        QCOMPARE(BillsFixture::rows("select sgdh from x_djhzb order by djh"),
                 (QStringList{QString(18, QLatin1Char('9')), "1000000000000000000"}));
        QCOMPARE(control<QLineEdit>(panel, "Edit33")->text(), QStringLiteral("1000000000000000001"));
    }

    // The line that takes the bill's total past the bound is refused as it is entered, its boxes kept;
    // the bill as it was still saves.
    void lineBeyondTheTotalBoundIsRefused() {
        const auto retype = [](QLineEdit* box, const QString& text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        const auto enter = [&](const QString& price) {
            typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("冰块"));
            press(Qt::Key_Return);
            retype(control<QLineEdit>(panel, "Edit9"), QStringLiteral("1"));
            retype(control<QLineEdit>(panel, "Edit8"), price);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QCOMPARE(focused(), control<QPushButton>(panel, "BitBtn5"));
            press(Qt::Key_Return);
        };
        enter(QStringLiteral("9999999999"));
        QCOMPARE(workLines(), QStringList{"冰块/1/9999999999/9999999999"});
        enter(QStringLiteral("1"));
        QCOMPARE(f->boxes,
                 QStringList{"录入这一行后本单的合计金额将是10000000000.00，超出范围（绝对值不能大于"
                             "9999999999.99），这一行没有录入！"});
        QCOMPARE(workLines(), QStringList{"冰块/1/9999999999/9999999999"});
        QCOMPARE(control<ButtonEdit>(panel, "Edit7")->text(), QStringLiteral("冰块"));
        QCOMPARE(control<QLineEdit>(panel, "Edit8")->text(), QStringLiteral("1"));
        QCOMPARE(panel->statusPanelText(5), QStringLiteral("9999999999"));
        f->boxes.clear();
        f->settings->setPrintOnSaveOnly(false);
        press(Qt::Key_F7);
        QCOMPARE(f->boxes, QStringList());
        QCOMPARE(BillsFixture::rows("select zje from x_djhzb"), QStringList{"9999999999"});
    }

    // Lines that vanished from the database while the grid shows them (another program cleared them):
    // F7 and F6 say so and save nothing.
    void vanishedLinesAreSaidAtF6AndF7_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("F7") << int(Qt::Key_F7);
        QTest::newRow("F6") << int(Qt::Key_F6);
    }
    void vanishedLinesAreSaidAtF6AndF7() {
        QFETCH(int, key);
        f->settings->setPrintOnSaveOnly(false);
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可乐"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(f->count("x_djmxlsb"), 1);
        BillsFixture::rows("delete from x_djmxlsb");
        press(Qt::Key(key));
        QCOMPARE(f->boxes,
                 QStringList{"本单的明细已不在数据库中（可能被另一个程序清除），单据没有保存，请重新录入！"});
        QCOMPARE(f->count("x_djhzb"), 0);
        QCOMPARE(f->dm->qsplsb.recordCount(), 0);
        // The totals follow the emptied grid.
        for (int panelIndex : {1, 3, 5})
            QCOMPARE(panel->statusPanelText(panelIndex), QStringLiteral("0"));
        QCOMPARE(control<QLineEdit>(panel, "Edit37")->text(), QStringLiteral("0"));
        QCOMPARE(control<QLineEdit>(panel, "Edit38")->text(), QStringLiteral("0"));
    }

    void movesAndF8() {
        BillsFixture::saveBill(QStringLiteral("000001"), {QStringLiteral("茶"), QStringLiteral("水")});
        BillsFixture::saveBill(QStringLiteral("000003"), {QStringLiteral("酒")});
        panel->N2Click();
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000004"));

        // Unsaved lines: the move asks, and No keeps the bill.
        typeInto(control<ButtonEdit>(panel, "Edit7"), QStringLiteral("可乐"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        f->answer = false;
        control<QPushButton>(panel, "BitBtn44")->click();
        QCOMPARE(f->boxes, QStringList{"询问|当前单据尚未保存，确定要放弃吗？"});
        QCOMPARE(workLines(), QStringList{"可乐/1/3/3"});

        f->answer = true;
        f->boxes.clear();
        control<QPushButton>(panel, "BitBtn44")->click();
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000003"));
        control<QPushButton>(panel, "BitBtn44")->click(); // over the gap of a deleted bill
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000001"));
        QCOMPARE(panel->statusPanelText(1), QStringLiteral("2"));
        QCOMPARE(control<ButtonEdit>(panel, "ebzsm")->text(), QStringLiteral("加急"));
        QVERIFY(control<QCheckBox>(panel, "cbb2")->isChecked());
        control<QPushButton>(panel, "BitBtn44")->click();
        QCOMPARE(f->boxes.last(), QStringLiteral("已经是今天第一张了！"));
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text(),
                 BillsFixture::TodayPrefix + QStringLiteral("000001"));
        QCOMPARE(workLines().size(), 2);

        press(Qt::Key_F8);
        QCOMPARE(f->boxes.last(), QStringLiteral("询问|您确定要删除整张单据吗？"));
        QCOMPARE(BillsFixture::rows("select djh from x_djhzb"), QStringList{"20240507000003"});
        QCOMPARE(f->count("x_djmxb"), 1);
        QCOMPARE(f->count("x_djmxlsb"), 0);
    }
};

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestBillEntry test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_billentry.moc"
