/*
 * An import dialog that loads rows from a chosen .xls workbook into the database through a
 * SheetImport. Each import asks for confirmation, lets the user pick a file, and reads every row
 * while counting the skipped ones. It then writes the rows as a progress bar advances and reports
 * the counts. The visible "导入内容" button forwards to the hidden BitBtn2, which runs the call-list
 * importer handed to the constructor. The goods path through spSkinButton1 and BitBtn1 is hidden.
 * Both link labels open the template folder under the program folder.
 */
#include "app/dyzl.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Import.h"
#include "platform/data/AppError.h"
#include "platform/sheet/XlsReader.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QUrl>

namespace {

// A label that opens the template folder, by mouse or by Tab and Enter.
QLabel* linkLabel(QWidget* parent, const QString& name, const QString& caption) {
    // The href is never read, because the linkActivated handlers ignore its argument.
    auto* label = named<QLabel>(parent, name, QStringLiteral("<a href=\"#\">%1</a>").arg(caption));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

} // namespace

TFormdyzl::TFormdyzl(TDemoDM& dm, const TGlobal& settings, SheetImport callList, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_settings(settings), m_callList(std::move(callList)) {
    setObjectName(QStringLiteral("Formdyzl"));
    setWindowTitle(QStringLiteral("导入资料信息"));
    spSkinButton1 = namedButton(this, QStringLiteral("spSkinButton1"), QStringLiteral("导入商品信息"));
    spSkinButton1->setVisible(false);
    Label1 = linkLabel(this, QStringLiteral("Label1"), QStringLiteral("导入商品信息格式"));
    Label1->setVisible(false);
    spSkinButton2 = namedButton(this, QStringLiteral("spSkinButton2"), QStringLiteral("导入内容"));
    Label2 = linkLabel(this, QStringLiteral("Label2"), QStringLiteral("内容导入格式"));
    spSkinButton5 = namedButton(this, QStringLiteral("spSkinButton5"), QStringLiteral("返回"));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("商品"));
    BitBtn1->setVisible(false);
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("客户"));
    BitBtn2->setVisible(false);
    Label5 =
        named<QLabel>(this, QStringLiteral("Label5"),
                      QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到"
                                     "软件相应的资料档案中，请严格参照"));
    Label6 =
        named<QLabel>(this, QStringLiteral("Label6"),
                      QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"));
    pg1 = named<QProgressBar>(this, QStringLiteral("pg1"));
    // A range of 0..1 at value 0 shows an empty bar until readRows sets the real range.
    pg1->setRange(0, 1);
    pg1->setValue(0);
    // Enter presses the button that has the focus.
    for (QPushButton* button : {spSkinButton1, spSkinButton2, spSkinButton5})
        button->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(spSkinButton1, 0, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(spSkinButton2, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(spSkinButton5, 1, 2);
    grid->addWidget(Label5, 2, 0, 1, 3);
    grid->addWidget(Label6, 3, 0, 1, 3);
    grid->addWidget(pg1, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(spSkinButton2, Label2);
    setTabOrder(Label2, spSkinButton5);

    // The visible buttons only click the hidden ones, so each import runs through a single guarded
    // handler.
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton2, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(spSkinButton5, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormdyzl::BitBtn1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFormdyzl::BitBtn2Click);
    connectGuarded(Label1, &QLabel::linkActivated, this, &TFormdyzl::Label1Click);
    connectGuarded(Label2, &QLabel::linkActivated, this, &TFormdyzl::Label2Click);
    spSkinButton2->setFocus();
}

QString TFormdyzl::templateFolder() const {
    // Plain concatenation, so programFolder must end with a separator for this to name a
    // subfolder.
    return m_settings.programFolder() + QStringLiteral("导入模板");
}

void TFormdyzl::Label1Click() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(templateFolder()));
}

void TFormdyzl::Label2Click() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(templateFolder()));
}

QString TFormdyzl::chooseWorkbook() {
    QFileDialog op1(this, QStringLiteral("打开"), m_settings.programFolder(),
                    QStringLiteral("excel (*.xls)"));
    op1.setObjectName(QStringLiteral("op1"));
    op1.setFileMode(QFileDialog::ExistingFile);
    op1.setDefaultSuffix(QStringLiteral("xls"));
    op1.setOption(QFileDialog::DontUseNativeDialog);
    // A cancel, or a dialog with no selection, gives an empty path, which readRows treats as
    // nothing to import.
    if (op1.exec() != QDialog::Accepted || op1.selectedFiles().isEmpty())
        return {};
    return op1.selectedFiles().constFirst();
}

int TFormdyzl::readRows(const SheetImport& importer, SkippedRows& skipped) {
    const QString file = chooseWorkbook();
    if (file.isEmpty())
        return 0;
    int rows = 0;
    try {
        // The whole sheet is read before any write, so a read error shows the reader's text and
        // stops with nothing written.
        rows = importer.read(XlsReader(file), &skipped);
    } catch (const AppError& e) {
        Msg::error(QStringLiteral("无法读取该Excel文件：") + e.text());
        return 0;
    }
    if (rows == 0) {
        // When nothing is importable but rows were skipped, the message adds the reason. For
        // example, 3 empty keys and 0 empty texts add the ImportReport(0, skipped) line.
        const bool anySkipped = skipped.emptyKey + skipped.emptyText > 0;
        Msg::info(QStringLiteral("没有可导入的数据！") +
                  (anySkipped ? QLatin1Char('\n') + ImportReport(0, skipped) : QString()));
        return 0;
    }
    // Setting the range to the row count lets the write callback's done value drive the bar
    // directly. For example, with 1200 rows the bar is full at done 1200.
    pg1->setRange(0, rows);
    pg1->setValue(0);
    return rows;
}

void TFormdyzl::writeWithProgress(const SheetImport& importer) {
    try {
        importer.write([this](int done, int total) {
            pg1->setValue(done);
            // Repaint now and then, so a long import shows its progress.
            if (done % 500 == 0 || done == total)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const AppError&) {
        // Empties the bar before rethrowing, and the error goes on to the caller.
        pg1->setValue(0);
        throw;
    }
}

bool TFormdyzl::runImport(const QString& question, const SheetImport& importer) {
    if (!Msg::ask(question))
        return false;
    SkippedRows skipped;
    const int rows = readRows(importer, skipped);
    if (rows == 0)
        return false;
    writeWithProgress(importer);
    Msg::info(QStringLiteral("导入成功！\n") + ImportReport(rows, skipped));
    // The bar is reset only after the message, so it stays full while the report is on screen.
    pg1->setValue(0);
    return true;
}

void TFormdyzl::BitBtn1Click() {
    // Only the goods import closes the dialog on success.
    if (runImport(QStringLiteral("您确定要导入产品信息吗"), GoodsSheetImport(m_dm)))
        accept();
}

void TFormdyzl::BitBtn2Click() {
    // The call-list import leaves the dialog open, and m_callList, moved in at construction, is
    // reused on each run.
    runImport(QStringLiteral("您确定要导入呼叫记录吗"), m_callList);
}
