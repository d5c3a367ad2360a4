/*
 * Builds the print settings widget from three group boxes (printer and copies, amount decimals,
 * print picture) and a layout design button, all hidden at construction. load fills the controls
 * from TGlobal, and each control's handler writes its one setting and calls Save at once. Choosing
 * a picture runs WritePrintPicture on a busy thread and stores the path only after it returns.
 * designLayout loads a layout file into a report on the data module's connection and opens its
 * designer.
 */
#include "bills/PrintSettingsBox.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bills/PrintFiles.h"
#include "bills/PrintPicture.h"
#include "bills/rules/PrintSettings.h"
#include "platform/report/Picture.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyThread.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Decoded at the size of the little view: a phone photo would take hundreds of megabytes at its own.
QImage viewPicture(const QString& path, const QSize& view) {
    // readPictureWithin reads the picture within the given size instead of decoding it whole
    // first.
    QImageReader reader(path);
    return report::readPictureWithin(reader, view);
}

// The combined filter comes first, so the dialog opens showing every accepted picture type.
const QStringList pictureFilters = {QStringLiteral("All (*.jpg *.jpeg *.bmp *.png)"),
                                    QStringLiteral("JPEG Image File (*.jpg)"),
                                    QStringLiteral("JPEG Image File (*.jpeg)"),
                                    QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Png(*.png)")};

} // namespace

PrintSettingsBox::PrintSettingsBox(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("PrintSettingsBox"));
    SpeedButton35 = namedButton(this, QStringLiteral("SpeedButton35"), QStringLiteral("报表设计"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPaperBox());
    layout->addWidget(buildDecimalsBox());
    layout->addWidget(buildPictureBox());
    layout->addWidget(SpeedButton35, 0, Qt::AlignLeft);
    // Present but not shown in the delivered configuration.
    for (QPushButton* button : {BitBtn52, BitBtn42, BitBtn43, SpeedButton35})
        button->setAutoDefault(true); // Enter presses the focused button
    for (QWidget* hidden : {static_cast<QWidget*>(GroupBox19), static_cast<QWidget*>(GroupBox20),
                            static_cast<QWidget*>(GroupBox14), static_cast<QWidget*>(SpeedButton35)})
        hidden->setVisible(false);
    connectHandlers();
}

QWidget* PrintSettingsBox::buildPaperBox() {
    GroupBox19 = named<QGroupBox>(this, QStringLiteral("GroupBox19"), QStringLiteral("打印纸张大小设置"));
    rba2 = named<QRadioButton>(GroupBox19, QStringLiteral("rba2"), QStringLiteral("POS58打印机(单价不打印)"));
    rba3 = named<QRadioButton>(GroupBox19, QStringLiteral("rba3"), QStringLiteral("POS80打印机"));
    rba4 = named<QRadioButton>(GroupBox19, QStringLiteral("rba4"), QStringLiteral("POS58打印机(单价打印)"));
    ccbb1 = named<QCheckBox>(GroupBox19, QStringLiteral("ccbb1"), QStringLiteral("启用打印二维码"));
    cbsavedy = named<QCheckBox>(GroupBox19, QStringLiteral("cbsavedy"), QStringLiteral("点仅保存按钮时打印"));
    edyfs = namedEdit(GroupBox19, QStringLiteral("edyfs"));
    // Digits only, and no more than a desk would ever print at once.
    edyfs->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edyfs));
    edyfs->setMaximumWidth(60);
    BitBtn52 = namedButton(GroupBox19, QStringLiteral("BitBtn52"), QStringLiteral("保存"));

    auto* copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("点仅保存时打印报表份数："), GroupBox19));
    copies->addWidget(edyfs);
    copies->addWidget(BitBtn52);
    copies->addStretch();
    auto* layout = new QVBoxLayout(GroupBox19);
    for (QWidget* w : {static_cast<QWidget*>(rba2), static_cast<QWidget*>(rba3), static_cast<QWidget*>(rba4),
                       static_cast<QWidget*>(ccbb1), static_cast<QWidget*>(cbsavedy)})
        layout->addWidget(w);
    layout->addLayout(copies);
    return GroupBox19;
}

QWidget* PrintSettingsBox::buildDecimalsBox() {
    GroupBox20 = named<QGroupBox>(this, QStringLiteral("GroupBox20"), QStringLiteral("金额小数点位数设置"));
    cbxsd = named<QComboBox>(GroupBox20, QStringLiteral("cbxsd"));
    cbxsd->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // Index -1 shows no choice until load selects the stored value.
    cbxsd->setCurrentIndex(-1);
    auto* layout = new QHBoxLayout(GroupBox20);
    layout->addWidget(new QLabel(QStringLiteral("小数点位数"), GroupBox20));
    layout->addWidget(cbxsd);
    layout->addStretch();
    return GroupBox20;
}

QWidget* PrintSettingsBox::buildPictureBox() {
    GroupBox14 = named<QGroupBox>(this, QStringLiteral("GroupBox14"), QStringLiteral("设置打印图片(二码)"));
    BitBtn42 = namedButton(GroupBox14, QStringLiteral("BitBtn42"), QStringLiteral("选择"));
    BitBtn43 = namedButton(GroupBox14, QStringLiteral("BitBtn43"), QStringLiteral("清除图片"));
    Label28 = named<QLabel>(GroupBox14, QStringLiteral("Label28"), QStringLiteral("图片存放目录："));
    Edit28 = namedEdit(GroupBox14, QStringLiteral("Edit28"));
    // Hidden, but showPicturePath still writes the stored path into the edit.
    Label28->setVisible(false);
    Edit28->setVisible(false);
    auto* display = named<QGroupBox>(GroupBox14, QStringLiteral("GroupBoxImage"), QStringLiteral("显示图片"));
    Image1 = named<QLabel>(display, QStringLiteral("Image1"));
    Image1->setFixedSize(160, 160);
    Image1->setScaledContents(true);
    (new QVBoxLayout(display))->addWidget(Image1);

    auto* layout = new QGridLayout(GroupBox14);
    layout->addWidget(BitBtn42, 0, 0);
    layout->addWidget(BitBtn43, 0, 1);
    layout->addWidget(display, 0, 2, 1, 2);
    layout->addWidget(Label28, 1, 0);
    layout->addWidget(Edit28, 1, 1, 1, 3);
    layout->setColumnStretch(3, 1);
    return GroupBox14;
}

void PrintSettingsBox::connectHandlers() {
    // toggled fires for the radio turned off as well as the one turned on. Only the "on" signal
    // runs the handler, so one choice stores the layout once. A setChecked in load that changes
    // the state fires it too.
    const auto onChecked = [this](QRadioButton* radio, void (PrintSettingsBox::*handler)()) {
        connectGuarded(radio, &QRadioButton::toggled, this, [handler](PrintSettingsBox* box, bool on) {
            if (on)
                (box->*handler)();
        });
    };
    onChecked(rba2, &PrintSettingsBox::rba2Click);
    onChecked(rba3, &PrintSettingsBox::rba3Click);
    onChecked(rba4, &PrintSettingsBox::rba4Click);
    connectGuarded(ccbb1, &QCheckBox::toggled, this, &PrintSettingsBox::ccbb1Click);
    connectGuarded(cbsavedy, &QCheckBox::toggled, this, &PrintSettingsBox::cbsavedyClick);
    connectGuarded(BitBtn52, &QPushButton::clicked, this, &PrintSettingsBox::BitBtn52Click);
    // Only the operator's choice stores the decimals; the page load's choice does not.
    connectGuarded(cbxsd, &QComboBox::activated, this, &PrintSettingsBox::cbxsdChange);
    connectGuarded(BitBtn42, &QPushButton::clicked, this, &PrintSettingsBox::BitBtn42Click);
    connectGuarded(BitBtn43, &QPushButton::clicked, this, &PrintSettingsBox::BitBtn43Click);
    connectGuarded(SpeedButton35, &QPushButton::clicked, this, &PrintSettingsBox::SpeedButton35Click);
}

void PrintSettingsBox::load() {
    const QString& layout = m_settings.printerLayout();
    // Only "2" and "3" pick their own buttons. Any other stored value, including an empty one,
    // checks rba4.
    QRadioButton* printer = layout == QStringLiteral("2")   ? rba2
                            : layout == QStringLiteral("3") ? rba3
                                                            : rba4;
    printer->setChecked(true);
    showPicturePath(m_settings.picturePath());
    // A stored path whose file is gone shows the path but no picture.
    if (QFileInfo::exists(m_settings.picturePath()))
        showPicture(viewPicture(m_settings.picturePath(), Image1->size()));
    ccbb1->setChecked(m_settings.printQrCode());
    cbsavedy->setChecked(m_settings.printOnSaveOnly());
    edyfs->setText(m_settings.printCopies());
    // findText returns -1 for a value other than 0, 1 or 2, which leaves the box blank.
    cbxsd->setCurrentIndex(cbxsd->findText(m_settings.amountDecimals()));
}

void PrintSettingsBox::showPicturePath(const QString& path) {
    Edit28->setText(path);
}

// A null picture, from a failed read, keeps whatever the label showed before.
void PrintSettingsBox::showPicture(const QImage& picture) {
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
}

// The code written here is the one load maps back to this button.
void PrintSettingsBox::rba2Click() {
    SelectPrinterLayout(m_settings, QStringLiteral("2"));
}
void PrintSettingsBox::rba3Click() {
    SelectPrinterLayout(m_settings, QStringLiteral("3"));
}
void PrintSettingsBox::rba4Click() {
    SelectPrinterLayout(m_settings, QStringLiteral("4"));
}

// Each toggle is written to the settings and saved immediately; there is no separate save button.
void PrintSettingsBox::ccbb1Click() {
    m_settings.setPrintQrCode(ccbb1->isChecked());
    m_settings.Save();
}
void PrintSettingsBox::cbsavedyClick() {
    m_settings.setPrintOnSaveOnly(cbsavedy->isChecked());
    m_settings.Save();
}

// The box shows the text SavePrintCopies returns, so the operator sees the stored form of the
// count.
void PrintSettingsBox::BitBtn52Click() {
    edyfs->setText(SavePrintCopies(m_settings, edyfs->text()));
    m_settings.Save();
    Msg::info(QStringLiteral("保存成功！"));
}

void PrintSettingsBox::cbxsdChange() {
    SaveAmountDecimals(m_settings, cbxsd->currentText());
    m_settings.Save();
}

void PrintSettingsBox::BitBtn42Click() {
    QFileDialog OpenPictureDialog1(this);
    OpenPictureDialog1.setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenPictureDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1.setNameFilters(pictureFilters);
    if (OpenPictureDialog1.exec() != QDialog::Accepted || OpenPictureDialog1.selectedFiles().isEmpty())
        return;
    const QString chosen = OpenPictureDialog1.selectedFiles().first();
    // A phone photo takes seconds to decode and write: the window shows it works and takes no key.
    PreparedPicture prepared;
    // The size is read here on the GUI thread, so the worker never touches the widget.
    const QSize view = Image1->size();
    RunBusyThread(this, QStringLiteral("正在读取图片，请稍候……"),
                  [&] { prepared = WritePrintPicture(m_settings, chosen, view); });
    m_settings.setPicturePath(prepared.path); // only once the picture is written
    m_settings.Save();
    showPicturePath(prepared.path);
    showPicture(prepared.view);
}

// Clears only the stored path and the view. The prepared picture file itself stays on disk.
void PrintSettingsBox::BitBtn43Click() {
    Edit28->clear();
    Image1->clear();
    m_settings.setPicturePath(QString());
    m_settings.Save();
    Msg::info(QStringLiteral("清除成功"));
}

void PrintSettingsBox::SpeedButton35Click() {
    // The basic layout file from the settings, while BitBtn31Click opens the chosen one.
    designLayout(BasicLayoutFile(m_settings));
}

void PrintSettingsBox::BitBtn31Click() {
    designLayout(ChosenLayoutFile(m_settings));
}

void PrintSettingsBox::designLayout(const QString& path) {
    // With false, QSqlDatabase::database returns the named connection without opening it.
    report::Report rmkdst(QSqlDatabase::database(m_dm.connectionName(), false));
    // LoadPrintLayout has already told the operator why, so a failure just returns.
    if (!LoadPrintLayout(rmkdst, path))
        return;
    rmkdst.design(window());
}
