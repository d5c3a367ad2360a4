// The print settings of the help page and the company data of the master-data page, driven with the
// keys a clerk presses in the logged-in main window and read back from the settings file; the print
// picture chosen through the file dialog and prepared beside the program.
#include "CompletionList.h"
#include "Controls.h"
#include "DialogPoll.h"
#include "MainWindowLogin.h"
#include "MasterDataFixture.h"
#include "TestPictures.h"
#include "Watchdog.h"
#include "app/OperatorsBox.h"
#include "app/dl.h"
#include "bills/CompanyDataBox.h"
#include "bills/PrintSettingsBox.h"
#include "bills/rules/PrintSettings.h"
#include "platform/report/ReportDesigner.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/SafeApplication.h"
#include "shell/main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Characters below 128 go as ordinary key clicks; any other character, such as a Chinese letter,
// has no key code, so it goes as a key event carrying only its text, which a line edit still
// inserts.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The first half of a photo full of detail, as a cut download leaves it.
QByteArray cutJpeg(bool progressive = false) {
    // Halving the encoded bytes keeps the headers at the start, so a reader still takes the file
    // for a JPEG, while the picture data stops midway.
    const QByteArray jpeg = jpegOf(detailedPicture(QSize(400, 300), 7), progressive);
    return jpeg.left(jpeg.size() / 2);
}

// The first third of a bitmap, whose reader would print the missing rows as a black band.
QByteArray cutBitmap() {
    // The header at the front survives, so the reader still learns the full 120×90 size while two
    // thirds of the rows are gone.
    const QByteArray bmp = bitmapOf(detailedPicture(QSize(120, 90), 5));
    return bmp.left(bmp.size() / 3);
}

// A photo full of detail whose bottom rows are red, as a JPEG whose data is whole but that lacks its
// 2-byte end marker.
QByteArray jpegWithoutEndMarker(bool progressive) {
    // The red band covers rows 90 to 119, the last 30 of the 120, so only a decoder that reads to
    // the very end shows red there.
    QImage picture = detailedPicture(QSize(160, 120), 9);
    QPainter painter(&picture);
    painter.fillRect(0, 90, 160, 30, Qt::red);
    painter.end();
    const QByteArray jpeg = jpegOf(picture, progressive);
    // Chopping two bytes is only right when they are the end marker; otherwise real picture data
    // would be lost and the test would prove something else.
    if (!jpeg.endsWith("\xFF\xD9"))
        qFatal("no end marker to take away");
    return jpeg.chopped(2);
}

// A small JPEG whose frame header claims the given size: what a reader sees of a huge photo before
// decoding it.
QByteArray jpegClaiming(const QSize& size) {
    // The encoded picture is 16×16 and only its header is changed, so it decodes to nothing like
    // the claimed size; a check that passes must have looked at the header alone.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray jpeg = jpegOf(small);
    // In the frame header that follows the FF C0 marker come a 2-byte length and a 1-byte
    // precision, so the height starts 5 bytes after the marker and the width 7 bytes after it.
    const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    // Writes a 16-bit value big-endian, as JPEG stores it: 16000 becomes the bytes 0x3E and 0x80.
    const auto put = [&](qsizetype at, int value) {
        jpeg[at] = char(value >> 8);
        jpeg[at + 1] = char(value & 0xff);
    };
    put(frame + 5, size.height());
    put(frame + 7, size.width());
    return jpeg;
}

// A failed check here ends only this helper; the failure is recorded for the running test, but the
// caller carries on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Gives the box the focus and presses Space, as a clerk toggles it.
void press(QWidget* w) {
    // Space toggles a check box or selects a radio button only when it has the focus, hence the
    // setFocus first.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Space);
}

// Gives the button the focus and presses Enter.
void enter(QWidget* button) {
    // Return clicks a push button only when it has the focus.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

} // namespace

// Each slot logs in to a fresh main window over a fresh fixture, drives the controls with keys and
// then checks three things: the settings file on disk through ini, the in-memory settings, and the
// message-box texts the fixture gathers in f->boxes.
class TestPrintSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<MasterDataFixture> f;
    // Created by start and reset in cleanup before f, because the window was built over f's data
    // module and settings.
    std::unique_ptr<TFormmain> window;
    // Both boxes belong to the window's widget tree; they are found by object name in start and
    // stay valid until the window is reset.
    PrintSettingsBox* box = nullptr;
    CompanyDataBox* company = nullptr;
    QString folder; // the program folder, with its trailing slash

    // The settings file as written, keys of section "Judge".
    QString ini(const QString& key) const {
        // A new IniFile is loaded on every call, so each check sees what the program has saved to
        // disk, not what it holds in memory.
        IniFile file(f->iniPath());
        file.load();
        // The default "<absent>" tells a missing key apart from a key stored empty, as the cleared
        // picture path is.
        return file.read(QStringLiteral("judge"), key, QStringLiteral("<absent>"));
    }

    // Writes the given keys to the settings file before the program starts, then logs in.
    void start(const QList<QPair<QString, QString>>& keys = {}) {
        {
            // The inner scope makes the file saved and closed before the fixture reloads it.
            IniFile file(f->iniPath());
            file.load();
            for (const auto& [key, value] : keys)
                file.write(QStringLiteral("Judge"), key, value);
            file.save();
        }
        // The in-memory settings must pick up the written keys before login, because the window
        // reads them while it is built.
        f->reloadSettings();
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        // Key clicks reach the focused widget only in the active window, so the test waits until
        // the window really is active.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        box = control<PrintSettingsBox>(window.get(), QStringLiteral("PrintSettingsBox"));
        company = control<CompanyDataBox>(window.get(), QStringLiteral("CompanyDataBox"));
        folder = f->settings->programFolder();
        // Messages raised during login are dropped, so each test's checks on f->boxes see only
        // what its own keys caused.
        f->boxes.clear();
    }

    // Opens the page and shows its hidden boxes so that keys reach them.
    void openHelpPage() {
        // Switches to the help page, whose print controls live in the print-settings box.
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet5")));
        // These groups and the design button start hidden, as controlsAreHidden checks; a hidden
        // widget takes no focus, so without this the keys sent later would go nowhere.
        for (QWidget* w : {static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox19")),
                           static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox20")),
                           static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox14")),
                           static_cast<QWidget*>(control<QPushButton>(box, "SpeedButton35"))})
            w->setVisible(true);
    }
    // The company box is hidden and sits inside the operators box; it is shown here so its line
    // edits and check boxes can take the focus.
    void openMasterDataPage() {
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        company->setVisible(true);
    }

    // Chooses the file in the picture dialog by typing its name and pressing Enter.
    std::shared_ptr<bool> choosePicture(const QString& path) {
        // The returned flag is what each test checks after the Enter that opens the dialog, to
        // prove the handler really ran.
        return onDialog<QFileDialog>(this, [path](QFileDialog* dialog) {
            // Fails when some other file dialog opened, for instance one meant for another button.
            QCOMPARE(dialog->objectName(), QStringLiteral("OpenPictureDialog1"));
            // The line edit with this object name is found only in Qt's own widget-based file
            // dialog, not in a native one.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // Typed at once: a key-by-key path opens the completer's list, which takes the Enter.
            name->setText(path);
            // Return in the name field accepts the dialog with the typed path, so the Enter that
            // opened it returns to the test.
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    // The picture is red all over; with transparentCorner a 10×10 block at the top left is made
    // fully transparent, which only formats with an alpha channel keep.
    static void writeImage(const QString& path, const char* format, const QSize& size,
                           bool transparentCorner) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 30));
        if (transparentCorner) {
            QPainter p(&image);
            // Source mode replaces pixels instead of blending them; under the default mode a
            // transparent fill over red would leave the red untouched.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(0, 0, 10, 10, Qt::transparent);
        }
        // A format that cannot be written for this name or image fails here and ends the helper.
        QVERIFY(image.save(path, format));
    }

private Q_SLOTS:
    // QTest calls init before each test function and before each data row, so no row sees settings
    // or files left by another.
    void init() { f = std::make_unique<MasterDataFixture>(); }

    // Dialog polls stop first so no handler fires while the window is being destroyed; then the
    // window goes before the fixture it depends on.
    void cleanup() {
        stopDialogPolls(this);
        window.reset();
        f.reset();
    }

    // Right after login none of these controls is shown, whichever page is current.
    void controlsAreHidden() {
        start();
        for (QWidget* w :
             {static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox19")),
              static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox20")),
              static_cast<QWidget*>(control<QGroupBox>(box, "GroupBox14")),
              static_cast<QWidget*>(control<QPushButton>(box, "SpeedButton35")),
              static_cast<QWidget*>(control<QLineEdit>(box, "Edit28")),
              static_cast<QWidget*>(control<QLabel>(box, "Label28")),
              static_cast<QWidget*>(control<QLineEdit>(company, "Edit29")),
              static_cast<QWidget*>(control<QCheckBox>(company, "cbdj")),
              static_cast<QWidget*>(control<QPushButton>(window.get(), QStringLiteral("BitBtn31")))})
            QVERIFY(!w->isVisible());
        // isHidden is true only when the box itself was hidden, not merely hidden through a parent
        // or an unselected page.
        QVERIFY(company->isHidden());
        auto* operators = control<OperatorsBox>(window.get(), QStringLiteral("OperatorsBox"));
        // The company box has the operators box as its parent, so it appears wherever that box is
        // shown.
        QCOMPARE(company->parentWidget(), static_cast<QWidget*>(operators));
    }

    // The help page sets the controls from the settings; a changed radio or check box runs its click.
    void helpPageLoad_data() {
        // Columns in order: the stored stra2 layout, the stored strdyem and s_savedy values, the
        // radio expected checked, the stra2 and strdyhs values expected in the file after the page
        // loads, and the layout expected in memory.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<QString>("onSaveOnly");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("fileLayout");
        QTest::addColumn<QString>("fileLines");
        QTest::addColumn<QString>("memoryLayout");
        // Defaults: rba4 stores "4" and "220"; the check boxes' saves write them at once.
        QTest::newRow("defaults") << "Y"
                                  << "是"
                                  << "是"
                                  << "rba4"
                                  << "4"
                                  << "220"
                                  << "4";
        // Both check boxes stay unchecked, so no click runs: the file keeps "2" and the lines
        // value "5" it already held.
        QTest::newRow("2 stays") << "2"
                                 << "否"
                                 << "否"
                                 << "rba2"
                                 << "2"
                                 << "5"
                                 << "2";
        // The QR box becomes checked on load, its click saves, and that save writes the radio's
        // values "3" and "220" along with it.
        QTest::newRow("3 saved by ccbb1") << "3"
                                          << "是"
                                          << "否"
                                          << "rba3"
                                          << "3"
                                          << "220"
                                          << "3";
        // No box changes state: the radio's values stay in memory only.
        QTest::newRow("memory only") << "Y"
                                     << "否"
                                     << "否"
                                     << "rba4"
                                     << "Y"
                                     << "5"
                                     << "4";
    }
    // The same copies and decimals values go in every row, so the edyfs and cbxsd checks prove
    // that those two controls are loaded too.
    void helpPageLoad() {
        QFETCH(QString, layout);
        QFETCH(QString, qrCode);
        QFETCH(QString, onSaveOnly);
        QFETCH(QString, radio);
        QFETCH(QString, fileLayout);
        QFETCH(QString, fileLines);
        QFETCH(QString, memoryLayout);
        start({{"stra2", layout},
               {"strdyem", qrCode},
               {"s_savedy", onSaveOnly},
               {"s_dyfs", "7"},
               {"ss_xsd", "1"}});
        openHelpPage();
        // Exactly the row's radio must be checked; the layout "Y" in two rows lands on rba4.
        QVERIFY(box->findChild<QRadioButton*>(radio)->isChecked());
        QCOMPARE(control<QCheckBox>(box, "ccbb1")->isChecked(), qrCode == QStringLiteral("是"));
        QCOMPARE(control<QCheckBox>(box, "cbsavedy")->isChecked(), onSaveOnly == QStringLiteral("是"));
        QCOMPARE(control<QLineEdit>(box, "edyfs")->text(), QStringLiteral("7"));
        QCOMPARE(control<QComboBox>(box, "cbxsd")->currentText(), QStringLiteral("1"));
        QCOMPARE(ini("stra2"), fileLayout);
        QCOMPARE(ini("strdyhs"), fileLines);
        QCOMPARE(f->settings->printerLayout(), memoryLayout);
        // Loading the page shows no message box in any row.
        QVERIFY(f->boxes.isEmpty());
    }

    // The stored "5" is not among the items, so the combo box starts with no item chosen.
    void decimalsChosenWithKeysOnly() {
        start({{"ss_xsd", "5"}});
        openHelpPage();
        // No item equals the setting: none is chosen and the page load stores nothing.
        QCOMPARE(control<QComboBox>(box, "cbxsd")->currentIndex(), -1);
        QCOMPARE(ini("ss_xsd"), QStringLiteral("5"));
        control<QComboBox>(box, "cbxsd")->setFocus();
        // From index -1, Down chooses the first item, "0"; that choice is not checked in the file
        // here.
        QTest::keyClick(control<QComboBox>(box, "cbxsd"), Qt::Key_Down);
        QCOMPARE(control<QComboBox>(box, "cbxsd")->currentText(), QStringLiteral("0"));
        // Two more Downs reach index 2, whose text "2" is saved at once, without a save button;
        // one Up then stores "1".
        QTest::keyClick(control<QComboBox>(box, "cbxsd"), Qt::Key_Down);
        QTest::keyClick(control<QComboBox>(box, "cbxsd"), Qt::Key_Down);
        QCOMPARE(ini("ss_xsd"), QStringLiteral("2"));
        QTest::keyClick(control<QComboBox>(box, "cbxsd"), Qt::Key_Up);
        QCOMPARE(ini("ss_xsd"), QStringLiteral("1"));
    }

    // Choosing a printer radio changes only memory; the file changes with the next save of another
    // control.
    void printerRadiosWaitForTheNextSave() {
        start({{"stra2", "2"}, {"strdyem", "否"}, {"s_savedy", "否"}});
        openHelpPage();
        control<QRadioButton>(box, "rba3")->setFocus();
        QTest::keyClick(control<QRadioButton>(box, "rba3"), Qt::Key_Space);
        QVERIFY(control<QRadioButton>(box, "rba3")->isChecked());
        // rba3 sets layout "3" and 220 lines per page in memory while the file still holds "2".
        QCOMPARE(f->settings->printerLayout(), QStringLiteral("3"));
        QCOMPARE(f->settings->linesPerPage(), 220);
        QCOMPARE(ini("stra2"), QStringLiteral("2"));
        // The QR box's click saves its own value and also writes the waiting layout and line
        // count.
        press(control<QCheckBox>(box, "ccbb1"));
        QVERIFY(control<QCheckBox>(box, "ccbb1")->isChecked());
        QCOMPARE(ini("strdyem"), QStringLiteral("是"));
        QCOMPARE(ini("stra2"), QStringLiteral("3"));
        QCOMPARE(ini("strdyhs"), QStringLiteral("220"));
        // Each press of the save-only box stores its new state at once: checked stores "是",
        // unchecked stores "否".
        press(control<QCheckBox>(box, "cbsavedy"));
        QCOMPARE(ini("s_savedy"), QStringLiteral("是"));
        press(control<QCheckBox>(box, "cbsavedy"));
        QCOMPARE(ini("s_savedy"), QStringLiteral("否"));
        // None of these changes shows a message box.
        QVERIFY(f->boxes.isEmpty());
    }

    // Only digits reach the copies box, at most three of them; an empty box saves "1".
    void copiesBox_data() {
        // typed is what the keys enter, shown what the box holds after the save, stored what the
        // file then holds for s_dyfs.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits") << "12"
                                << "12"
                                << "12";
        QTest::newRow("letters ignored") << "a1b2!"
                                         << "12"
                                         << "12";
        QTest::newRow("three digits at most") << "12345"
                                              << "123"
                                              << "123";
        // An empty box shows and stores "1" after the save.
        QTest::newRow("empty") << ""
                               << "1"
                               << "1";
        // Zero is kept as typed, unlike an empty box.
        QTest::newRow("zero as typed") << "0"
                                       << "0"
                                       << "0";
        // No letter reaches the box, so it ends empty and saves "1", as the empty row does.
        QTest::newRow("letters only") << "abc"
                                      << "1"
                                      << "1";
    }
    // The stored "9" differs from every row's result, so each comparison proves a save happened.
    void copiesBox() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        start({{"s_dyfs", "9"}});
        openHelpPage();
        control<QLineEdit>(box, "edyfs")->setFocus();
        // Ctrl+A then Backspace empties the box, so only the typed keys remain in it.
        QTest::keyClick(control<QLineEdit>(box, "edyfs"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control<QLineEdit>(box, "edyfs"), Qt::Key_Backspace);
        type(control<QLineEdit>(box, "edyfs"), typed);
        QTest::keyClick(control<QLineEdit>(box, "edyfs"), Qt::Key_Tab);
        // The tab order runs from the copies box straight to BitBtn52, the button whose Return
        // saves.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QPushButton>(box, "BitBtn52")));
        QTest::keyClick(control<QPushButton>(box, "BitBtn52"), Qt::Key_Return);
        QCOMPARE(control<QLineEdit>(box, "edyfs")->text(), shown);
        QCOMPARE(ini("s_dyfs"), stored);
        // The save shows exactly one message box, whatever was typed.
        QCOMPARE(f->boxes, QStringList{"保存成功！"});
    }

    void companyDataAndSwitches() {
        // strdyf "N" leaves cbdy unchecked; strdjjy "Y" is stored, yet cbdj is unchecked after
        // login, as the comment below says.
        start({{"strdyf", "N"}, {"strdjjy", "Y"}});
        openMasterDataPage();
        // The three leading spaces belong to the name held in the settings file; the unchanged
        // file shows them again at 382.
        QCOMPARE(control<QLineEdit>(company, "Edit29")->text(), QStringLiteral("   瑞鸥软件"));
        QVERIFY(!control<QCheckBox>(company, "cbdy")->isChecked());
        // The new bill of the login forgot the remembered prices in memory.
        QVERIFY(!control<QCheckBox>(company, "cbdj")->isChecked());

        control<QLineEdit>(company, "Edit29")->setFocus();
        control<QLineEdit>(company, "Edit29")->selectAll();
        type(control<QLineEdit>(company, "Edit29"), QStringLiteral("小店"));
        QTest::keyClick(control<QLineEdit>(company, "Edit29"), Qt::Key_Tab);
        // Tabbing into a line edit selects its text, so the typing replaces anything it held.
        type(control<QLineEdit>(company, "Edit30"), QStringLiteral("123"));
        QTest::keyClick(control<QLineEdit>(company, "Edit30"), Qt::Key_Tab);
        control<QLineEdit>(company, "Edit31")->selectAll();
        type(control<QLineEdit>(company, "Edit31"), QStringLiteral("东街"));
        QTest::keyClick(control<QLineEdit>(company, "Edit31"), Qt::Key_Tab);
        // The tab order ends on BitBtn30, the save button of the company data.
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(control<QPushButton>(company, "BitBtn30")));

        // A rights list without the needed right: the save shows a refusal and the file keeps the
        // old name.
        window->session().rights = QStringList{QStringLiteral("查询")};
        QTest::keyClick(control<QPushButton>(company, "BitBtn30"), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{"您没有此权限！"});
        QCOMPARE(ini("str_gsmc"), QStringLiteral("   瑞鸥软件"));

        f->boxes.clear();
        // With this right the same Return saves all three fields and shows one message.
        window->session().rights = QStringList{QStringLiteral("基础数据管理")};
        QTest::keyClick(control<QPushButton>(company, "BitBtn30"), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{"保存成功！"});
        QCOMPARE(ini("str_gsmc"), QStringLiteral("小店"));
        QCOMPARE(ini("str_gsdh"), QStringLiteral("123"));
        QCOMPARE(ini("str_gsdz"), QStringLiteral("东街"));

        // The check boxes save on every press, with no save button: cbdy goes from unchecked to
        // checked and stores "Y"; cbdj stores "Y", then "N" when pressed again.
        press(control<QCheckBox>(company, "cbdy"));
        QCOMPARE(ini("strdyf"), QStringLiteral("Y"));
        press(control<QCheckBox>(company, "cbdj"));
        QCOMPARE(ini("strdjjy"), QStringLiteral("Y"));
        press(control<QCheckBox>(company, "cbdj"));
        QCOMPARE(ini("strdjjy"), QStringLiteral("N"));
    }

    // Every readable picture ends as rv88.jpg at 300 dpi with its own pixel size; a ".JPG" in any
    // letter case passes through the bitmap rv99.bmp first.
    void pictureChosen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("bitmapStep");
        // Both letter cases of ".jpg" take the bitmap step; ".jpeg" does not, although it is the
        // same format.
        QTest::newRow("JPG") << "a.JPG" << QByteArray("jpeg") << true;
        QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg") << true;
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg") << false;
        QTest::newRow("png") << "a.png" << QByteArray("png") << false;
        QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << false;
    }
    // The odd 97×41 size would show any scaling or padding done while the picture is prepared.
    void pictureChosen() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, bitmapStep);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(name);
        writeImage(chosen, format.constData(), QSize(97, 41), false);
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        // The file dialog was opened and answered; a choice that works shows no message.
        QVERIFY(*seen);
        QVERIFY(f->boxes.isEmpty());
        const QString target = folder + QStringLiteral("rv88.jpg");
        QCOMPARE(ini("strjtp"), target);
        QCOMPARE(control<QLineEdit>(box, "Edit28")->text(), target);
        QVERIFY(!control<QLabel>(box, "Image1")->pixmap().isNull());
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage prepared = reader.read();
        QCOMPARE(prepared.size(), QSize(97, 41));
        // 300 dpi is about 11811 dots per metre; 11811 × 0.0254 = 299.99, which rounds to 300.
        QCOMPARE(qRound(prepared.dotsPerMeterX() * 0.0254), 300);
        QCOMPARE(qRound(prepared.dotsPerMeterY() * 0.0254), 300);
        // rv99.bmp is left beside the program only when the picture took the bitmap step.
        QCOMPARE(QFile::exists(folder + QStringLiteral("rv99.bmp")), bitmapStep);
        // Only the prepared files lie beside the program: nothing half written is left behind.
        const QStringList leftovers =
            QDir(folder).entryList({QStringLiteral("rv*")}, QDir::Files | QDir::Hidden);
        // Two files, rv88.jpg and rv99.bmp, after the bitmap step, else one; any other file
        // starting with "rv", hidden ones included, would raise the count.
        QCOMPARE(leftovers.size(), bitmapStep ? 2 : 1);
    }

    // JPEG keeps no transparency, so the transparent corner of the logo must come out white.
    void transparentPictureLiesOnWhite() {
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(QStringLiteral("logo.png"));
        writeImage(chosen, "png", QSize(40, 40), true);
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        const QImage prepared(folder + QStringLiteral("rv88.jpg"));
        // A gray above 240 at (2,2), inside the 10×10 transparent corner, means white; flattening
        // onto black would give a gray near 0.
        QVERIFY(qGray(prepared.pixel(2, 2)) > 240);
        // The opaque part stays red, within the loss that JPEG allows.
        QVERIFY(qRed(prepared.pixel(30, 30)) > 150);
    }

    // A phone photo of any size is taken at its own size; the little view shows it.
    void photoOfAnySizeTaken_data() {
        // 8000×6000 is 48 million pixels and 10000×10000 is 100 million, both below the 121 and
        // 192 million that the refusal rows use.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("8000x6000 JPG") << "photo.jpg" << QSize(8000, 6000);
        QTest::newRow("10000x10000 jpeg") << "square.jpeg" << QSize(10000, 10000);
    }
    void photoOfAnySizeTaken() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(name);
        {
            // A white top-left third on blue gives the photo content; it is saved as JPEG whatever
            // its extension.
            QImage photo(size, QImage::Format_RGB32);
            photo.fill(QColor(90, 140, 200));
            QPainter p(&photo);
            p.fillRect(QRect(QPoint(), size / 3), Qt::white);
            p.end();
            QVERIFY(photo.save(chosen, "JPEG"));
        }
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        QCOMPARE(f->boxes, QStringList());
        const QString target = folder + QStringLiteral("rv88.jpg");
        QCOMPARE(ini("strjtp"), target);
        // The reader reports the size from the header without decoding, so this check stays cheap
        // even for 100 million pixels.
        QCOMPARE(QImageReader(target).size(), size);
        QVERIFY(!control<QLabel>(box, "Image1")->pixmap().isNull());
    }

    // A portrait photo from a phone is prepared upright, as every viewer shows it, whether it passes
    // through the bitmap or not: the corner stored at the top left is then at the top right.
    void portraitPhotoPreparedUpright_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("JPG") << "portrait.JPG";
        QTest::newRow("jpeg") << "portrait.jpeg";
    }
    // The two names make one row take the bitmap step and the other not.
    void portraitPhotoPreparedUpright() {
        QFETCH(QString, name);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(name);
        // 400×300 with red only in the 120×90 top-left block; the tagged file asks viewers to turn
        // it to portrait.
        QImage stored(400, 300, QImage::Format_RGB32);
        stored.fill(Qt::white);
        QPainter painter(&stored);
        painter.fillRect(0, 0, 120, 90, Qt::red);
        painter.end();
        writeFile(chosen, taggedJpeg(stored));
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        QCOMPARE(f->boxes, QStringList());
        const QImage prepared(folder + QStringLiteral("rv88.jpg"));
        // Width and height swap, 400×300 becoming 300×400, as a quarter turn needs.
        QCOMPARE(prepared.size(), QSize(300, 400));
        // Red near the top right, at (260, 30), means the picture was turned a quarter clockwise:
        // the stored top-left block now lies there.
        QVERIFY(qRed(prepared.pixel(260, 30)) > 200 && qGreen(prepared.pixel(260, 30)) < 60);
        // Green above 200 rules out red, so the top left and the bottom right are white.
        QVERIFY(qGreen(prepared.pixel(30, 30)) > 200);
        QVERIFY(qGreen(prepared.pixel(260, 370)) > 200);
        const QPixmap shown = control<QLabel>(box, "Image1")->pixmap();
        // The preview on the page is upright too: taller than wide.
        QVERIFY(shown.height() > shown.width());
    }

    // A photo beyond what the program reads is refused before it is decoded, with its size and the
    // largest size taken; nothing is written and the settings keep the old picture.
    void tooLargePhotoRefusedWithTheLimit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("192 MP JPG") << "huge.JPG" << QSize(16000, 12000);
        QTest::newRow("121 MP jpeg") << "huge.jpeg" << QSize(11000, 11000);
    }
    // 16000×12000 is 192 million pixels and 11000×11000 is 121 million; the file holds a 16×16
    // picture, so the refusal must come from the header.
    void tooLargePhotoRefusedWithTheLimit() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        start();
        openHelpPage();
        // Kept to prove the refused photo leaves the setting as it was.
        const QString before = ini("strjtp");
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(name);
        writeFile(chosen, jpegClaiming(size));
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        // The message names the claimed width and height, taken from the header.
        QCOMPARE(f->boxes, QStringList{QStringLiteral(
                                           "图片太大（%1×%2 像素），无法使用：程序最多读取 1.2 亿像素的图片。"
                                           "请把图片缩小后再选择。")
                                           .arg(size.width())
                                           .arg(size.height())});
        QCOMPARE(ini("strjtp"), before);
        // Neither the prepared JPEG nor the bitmap is written for a refused photo.
        QVERIFY(!QFile::exists(folder + QStringLiteral("rv88.jpg")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("rv99.bmp")));
    }

    // The name typed key by key opens the completion list and Enter there chooses the file: the busy bar
    // that shows closes the list and the picture is prepared. The list's close was once dropped and sent
    // again for ever, the program hung. A full path, and a name alone in the dialog's folder.
    void pictureChosenByEnterInTheCompletionList_data() {
        QTest::addColumn<bool>("fullPath");
        QTest::newRow("full path") << true;
        QTest::newRow("name alone") << false;
    }
    // Two names share the prefix "logo", so typing "logo.bmp" key by key leaves the completer more
    // than one match and its list opens.
    void pictureChosenByEnterInTheCompletionList() {
        QFETCH(bool, fullPath);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        writeImage(pictures.filePath(QStringLiteral("logo.bmp")), "bmp", QSize(97, 41), false);
        writeImage(pictures.filePath(QStringLiteral("logo2.bmp")), "bmp", QSize(30, 20), false);
        bool listOpen = false;
        // listOpen is whatever the completion helper returns; it must be true, or the Enter never
        // happened in the list.
        auto seen = onDialog<QFileDialog>(this, [&](QFileDialog* dialog) {
            listOpen = chooseInCompletionList(dialog, pictures.path(),
                                              fullPath ? pictures.filePath(QStringLiteral("logo.bmp"))
                                                       : QStringLiteral("logo.bmp"));
        });
        {
            // Scoped to the Enter alone, so the checks after it run outside its 60-second limit.
            const Watchdog watchdog("the picture chosen by Enter in the completion list",
                                    std::chrono::seconds(60));
            enter(control<QPushButton>(box, "BitBtn42"));
        }
        QVERIFY(*seen);
        QVERIFY(listOpen);
        QCOMPARE(f->boxes, QStringList());
        const QString target = folder + QStringLiteral("rv88.jpg");
        QCOMPARE(ini("strjtp"), target);
        // The size 97×41 shows that logo.bmp, not logo2.bmp, was chosen.
        QCOMPARE(QImageReader(target).size(), QSize(97, 41));
        // No popup or modal dialog is left open: both the completion list and the busy bar have
        // closed.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // While a photo is read the window shows a wait cursor and a busy bar and takes no key: an Enter on
    // "清除图片" and an Esc on the bar meanwhile do nothing.
    void photoReadWhileBusy() {
        // 6000×4000 is 24 million pixels, under the refusal limit, so the photo is prepared.
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(QStringLiteral("photo.jpg"));
        {
            QImage photo(6000, 4000, QImage::Format_RGB32);
            photo.fill(QColor(90, 140, 200));
            QVERIFY(photo.save(chosen, "JPEG"));
        }
        auto seen = choosePicture(chosen);
        bool waitCursor = false;
        // Runs while the bar is shown: it records the cursor, sends Esc to the bar and Return to
        // the clear button, and then the bar must still be visible.
        auto busy = onDialog<QProgressDialog>(this, [this, &waitCursor](QProgressDialog* bar) {
            waitCursor =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            QTest::keyClick(bar, Qt::Key_Escape);
            // BitBtn43 is the clear button; when it works it shows a message and empties the path,
            // as pictureDialogCancelledAndPictureCleared checks.
            auto* clear = control<QPushButton>(box, "BitBtn43");
            clear->setFocus();
            QTest::keyClick(clear, Qt::Key_Return);
            QVERIFY(bar->isVisible());
        });
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        // Proves the bar appeared, so the keys above were really sent during the read.
        QVERIFY(*busy);
        QVERIFY(waitCursor);
        // No message at all: had the clear button's Return got through, its message would stand
        // here and strjtp would be empty.
        QCOMPARE(f->boxes, QStringList());
        const QString target = folder + QStringLiteral("rv88.jpg");
        QCOMPARE(ini("strjtp"), target);
        QCOMPARE(control<QLineEdit>(box, "Edit28")->text(), target);
        // The wait cursor was removed once the reading ended.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A file that is no readable picture is refused before anything is written; the last picture stays.
    void unreadablePictureRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Text files under picture names: a ".JPG" name would otherwise take the bitmap step
        // first.
        QTest::newRow("text named png") << "note.png" << QByteArray("not a picture\n");
        QTest::newRow("text named JPG") << "note.JPG" << QByteArray("not a picture\n");
        QTest::newRow("cut jpeg") << "cut.jpeg" << cutJpeg();
        QTest::newRow("cut JPG") << "cut.JPG" << cutJpeg();
        QTest::newRow("cut progressive jpeg") << "cut.jpeg" << cutJpeg(true);
        QTest::newRow("bitmap cut to a third") << "cut.bmp" << cutBitmap();
    }
    // A good picture is prepared first so that a rv88.jpg exists whose bytes can be compared
    // afterwards.
    void unreadablePictureRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString good = pictures.filePath(QStringLiteral("good.png"));
        writeImage(good, "png", QSize(20, 10), false);
        auto seen = choosePicture(good);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        const QString target = folder + QStringLiteral("rv88.jpg");
        QFile before(target);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray kept = before.readAll();

        const QString bad = pictures.filePath(name);
        writeFile(bad, content);
        // The in-memory path is set and saved as a marker, so any write by the refused choice
        // would replace it.
        f->settings->setPicturePath(QStringLiteral("unchanged"));
        f->settings->Save();
        seen = choosePicture(bad);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        QCOMPARE(f->boxes, QStringList{"图片文件无法读取！"});
        // The marker still stands, so the refusal stored nothing.
        QCOMPARE(ini("strjtp"), QStringLiteral("unchanged"));
        // The path box still shows the good picture from before the marker was set.
        QCOMPARE(control<QLineEdit>(box, "Edit28")->text(), target);
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // rv88.jpg is byte for byte the good picture's file.
        QCOMPARE(after.readAll(), kept);
        // Even the ".JPG" rows, which would take the bitmap step, leave no bitmap.
        QVERIFY(!QFile::exists(folder + QStringLiteral("rv99.bmp")));
    }

    // A JPEG whose data is whole but lacks its end marker is taken whole, to its last (red) rows.
    void jpegWithoutEndMarkerTaken_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("progressive");
        QTest::newRow("JPG") << "open.JPG" << false;
        QTest::newRow("jpeg") << "open.jpeg" << false;
        QTest::newRow("progressive jpeg") << "open.jpeg" << true;
    }
    // The red band at the bottom must survive for plain and progressive encodings alike.
    void jpegWithoutEndMarkerTaken() {
        QFETCH(QString, name);
        QFETCH(bool, progressive);
        start();
        openHelpPage();
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(name);
        writeFile(chosen, jpegWithoutEndMarker(progressive));
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        QCOMPARE(f->boxes, QStringList());
        const QString target = folder + QStringLiteral("rv88.jpg");
        QCOMPARE(ini("strjtp"), target);
        const QImage prepared(target);
        // The full 160×120 size is kept, not a shorter picture cut at the missing marker.
        QCOMPARE(prepared.size(), QSize(160, 120));
        // Three points inside rows 90 to 119, the last at y = 117 near the bottom edge; a failure
        // prints the colour found.
        for (const QPoint at : {QPoint(5, 95), QPoint(80, 110), QPoint(155, 117)})
            QVERIFY2(qRed(prepared.pixel(at)) > 200 && qGreen(prepared.pixel(at)) < 60,
                     qPrintable(QColor(prepared.pixel(at)).name()));
    }

    // The prepared picture cannot be written (a folder stands in its place): the error is said and
    // the settings keep naming the old picture.
    void unwritablePictureChangesNothing() {
        // A directory named rv88.jpg stands where the file must go, so writing the prepared
        // picture fails.
        start();
        openHelpPage();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("rv88.jpg")));
        const QString before = ini("strjtp");
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(QStringLiteral("a.png"));
        writeImage(chosen, "png", QSize(8, 8), false);
        auto seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        // One message, which starts with the path it could not write; any text after the path is
        // not checked.
        QCOMPARE(f->boxes.size(), 1);
        QVERIFY(f->boxes.first().startsWith(QStringLiteral("无法写入文件：") + folder +
                                            QStringLiteral("rv88.jpg")));
        QCOMPARE(ini("strjtp"), before);
        // The path box keeps the old picture too.
        QCOMPARE(control<QLineEdit>(box, "Edit28")->text(), before);
    }

    void pictureDialogCancelledAndPictureCleared() {
        start();
        openHelpPage();
        const QString before = ini("strjtp");
        // After login the stored picture is logo.bmp in the program folder.
        QCOMPARE(before, folder + QStringLiteral("logo.bmp"));
        // Esc cancels the dialog: no message and no change to the stored path.
        auto seen =
            onDialog<QFileDialog>(this, [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        QVERIFY(f->boxes.isEmpty());
        QCOMPARE(ini("strjtp"), before);

        QTemporaryDir pictures;
        const QString chosen = pictures.filePath(QStringLiteral("a.bmp"));
        writeImage(chosen, "bmp", QSize(8, 8), false);
        seen = choosePicture(chosen);
        enter(control<QPushButton>(box, "BitBtn42"));
        QVERIFY(*seen);
        // BitBtn43 clears the picture once a new one is prepared.
        enter(control<QPushButton>(box, "BitBtn43"));
        QCOMPARE(f->boxes, QStringList{"清除成功"});
        // The key stays in the file with an empty value, not "<absent>".
        QCOMPARE(ini("strjtp"), QString());
        QVERIFY(control<QLineEdit>(box, "Edit28")->text().isEmpty());
        QVERIFY(control<QLabel>(box, "Image1")->pixmap().isNull());
        // Clearing leaves the prepared file on disk; it drops only the setting and the preview.
        QVERIFY(QFile::exists(folder + QStringLiteral("rv88.jpg")));
    }

    // Layouts "2", "3" and "4" with the QR box pick their "em" files; any other or empty layout
    // falls to sdg4.rmf.
    void chosenLayoutFile_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<QString>("file");
        QTest::newRow("2 picture") << "2"
                                   << "是"
                                   << "sdgem.rmf";
        QTest::newRow("2") << "2"
                           << "否"
                           << "sdg.rmf";
        QTest::newRow("3 picture") << "3"
                                   << "是"
                                   << "sdg3em.rmf";
        QTest::newRow("3") << "3"
                           << "否"
                           << "sdg3.rmf";
        QTest::newRow("4 picture") << "4"
                                   << "是"
                                   << "sdg4em.rmf";
        QTest::newRow("other") << "Y"
                               << "否"
                               << "sdg4.rmf";
        QTest::newRow("empty") << ""
                               << ""
                               << "sdg4.rmf";
    }
    // No window is started: the function reads only the settings it is given.
    void chosenLayoutFile() {
        QFETCH(QString, layout);
        QFETCH(QString, qrCode);
        QFETCH(QString, file);
        f->settings->setPrinterLayout(layout);
        f->settings->setPrintQrCode(qrCode == QStringLiteral("是"));
        // The chosen file lies in the "report" folder under the program folder.
        QCOMPARE(ChosenLayoutFile(*f->settings), f->settings->programFolder() + "report/" + file);
    }

    // An empty value stores "2" as the amount decimals.
    void emptyDecimalsStoreTwo() {
        SaveAmountDecimals(*f->settings, QString());
        QCOMPARE(f->settings->amountDecimals(), QStringLiteral("2"));
    }

    // A layout file that is missing is said and opens nothing; one that is there opens the designer.
    void designButtons() {
        // Layout "3" with the QR box: the master-data button follows these settings, while the
        // help page's design button always opens sdg.rmf.
        start({{"stra2", "3"}, {"strdyem", "是"}});
        openHelpPage();
        // BitBtn31 starts hidden, as controlsAreHidden checks; shown so it can take the focus.
        control<QPushButton>(window.get(), QStringLiteral("BitBtn31"))->setVisible(true);
        struct Case {
            QWidget* page;
            QPushButton* button;
            QString file;
        };
        const QList<Case> buttons = {{control<QWidget>(window.get(), QStringLiteral("TabSheet5")),
                                      control<QPushButton>(box, "SpeedButton35"), QStringLiteral("sdg.rmf")},
                                     {control<QWidget>(window.get(), QStringLiteral("TabSheet1")),
                                      control<QPushButton>(window.get(), QStringLiteral("BitBtn31")),
                                      QStringLiteral("sdg3em.rmf")}};
        // The report folder does not exist yet, so both buttons show the same message and open
        // nothing.
        for (const auto& [page, button, file] : buttons) {
            control<QTabWidget>(window.get(), QStringLiteral("pg1"))->setCurrentWidget(page);
            f->boxes.clear();
            enter(button);
            QCOMPARE(f->boxes, QStringList{"报表模板没有找到！"});
        }

        // The report folder is created and the two layout files are copied from the folder named
        // by MR_PROGRAM_DIR.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("report")));
        const QString shipped = qEnvironmentVariable("MR_PROGRAM_DIR") + QStringLiteral("/report/");
        for (const char* name : {"sdg.rmf", "sdg3em.rmf"})
            QVERIFY(QFile::copy(shipped + name, folder + QStringLiteral("report/") + name));
        f->boxes.clear();
        for (const auto& [page, button, file] : buttons) {
            control<QTabWidget>(window.get(), QStringLiteral("pg1"))->setCurrentWidget(page);
            const QString path = folder + QStringLiteral("report/") + file;
            // The designer's title must end with the full path of the expected layout file; Esc
            // then closes it so the Enter returns.
            auto seen = onDialog<report::ReportDesigner>(this, [path](report::ReportDesigner* designer) {
                QVERIFY(designer->windowTitle().endsWith(path));
                QTest::keyClick(designer, Qt::Key_Escape);
            });
            enter(button);
            QVERIFY(*seen);
        }
        // With both files present neither button shows a message.
        QVERIFY(f->boxes.isEmpty());
    }
};

// SafeApplication is the application object for the whole run; qExec runs every private slot with
// its data rows and returns the failure count as the exit code.
int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestPrintSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_printsettings.moc"
