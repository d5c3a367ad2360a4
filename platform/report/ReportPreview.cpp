/*
 * Runs the modal report preview. It lays the report out into pages a slice at a time on the event
 * loop, shows one page in a scroll area through PageView, and drives find, page setup, printing,
 * saving, loading and the enabled exports. While a PageBuilder exists, pages() reads its growing
 * list, and the print, page setup, file and export actions return at once. When the build ends,
 * the pages move into the Report and the builder is dropped. The find hit (m_findPage, m_findItem)
 * indexes the current page list, so it is cleared whenever that list is replaced.
 */
#include "ReportPreview.h"

#include "BufferData.h"
#include "Exports.h"
#include "PageBuilder.h"
#include "PagePainter.h"
#include "PaperDialog.h"
#include "PreparedFile.h"
#include "Report.h"

#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace report {

namespace {

// Page geometry is in millimetres and images are drawn at this many pixels per inch times the
// zoom, so at zoom 1 a 25.4 mm length takes 96 pixels.
constexpr double ScreenDpi = 96;
const QList<int> ZoomPercents = {50, 75, 100, 125, 150, 200};
// Zoom box items after the percentages.
constexpr int FitWidth = -1, FitPage = -2;
const QString PreparedFilter = QStringLiteral("已生成的报表 (*.rpp)");

} // namespace

// Shows one page at the preview's zoom, with the last found text marked.
class PageView : public QWidget {
public:
    using QWidget::QWidget;

    // A null page clears the image. The mark arrives in millimetres and is scaled like the page.
    // The widget is sized to the image plus a 10-pixel border on each side, and the scroll area
    // takes its scroll range from that size.
    void setPage(const PreparedPage* page, double zoom, QRectF mark) {
        m_image = page ? pageImage(*page, ScreenDpi * zoom) : QImage();
        m_mark = QRectF(mark.topLeft() * ScreenDpi * zoom / 25.4, mark.size() * ScreenDpi * zoom / 25.4);
        setFixedSize(m_image.size() + QSize(20, 20));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().dark());
        p.drawImage(10, 10, m_image);
        if (!m_mark.isEmpty())
            p.fillRect(m_mark.translated(10, 10), QColor(255, 200, 0, 90));
    }

private:
    QImage m_image;
    QRectF m_mark;
};

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), m_report(report) {
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);
    resize(900, 700);

    // Two rows, so every item shows at the opening size with the exports on: printing and paging above,
    // finding, files, exports and leaving below.
    auto* bar = new QToolBar(this);
    bar->setObjectName("previewBar");
    auto* tools = new QToolBar(this);
    tools->setObjectName("previewTools");
    // Adds an action with an object name and an optional shortcut to one of the two rows; slot may
    // be a member function or a lambda, both run on this dialog.
    auto add = [&](QToolBar* row, const QString& text, const char* name, auto slot, QKeySequence key = {}) {
        QAction* a = row->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    add(bar, QStringLiteral("打印"), "printButton", &ReportPreview::print,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    auto* menuButton = new QToolButton(bar);
    menuButton->setText(QStringLiteral("打印选项"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    menu->addAction(QStringLiteral("打印..."), this, &ReportPreview::print)->setObjectName("printMenuItem");
    QAction* current = menu->addAction(QStringLiteral("打印当前页"), this, &ReportPreview::printCurrentPage);
    current->setObjectName("printCurrentPageItem");
    current->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Adding the action to the dialog as well lets Ctrl+Shift+P fire while the menu is closed,
    // since a hidden menu's actions do not take shortcuts.
    addAction(current);
    menuButton->setMenu(menu);
    bar->addWidget(menuButton);
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName("zoomBox");
    for (int z : ZoomPercents)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    m_zoomBox->addItem(QStringLiteral("页宽"), FitWidth);
    m_zoomBox->addItem(QStringLiteral("整页"), FitPage);
    // This is set before the connect below, so setZoom does not run during construction; the 100%
    // entry matches the initial m_zoom of 1.0.
    m_zoomBox->setCurrentIndex(ZoomPercents.indexOf(100));
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &ReportPreview::setZoom);
    bar->addWidget(m_zoomBox);
    // showPage ignores indices outside the page list, so prior on the first page, next on the
    // last, and first or last with no pages all do nothing.
    add(bar, QStringLiteral("首页"), "firstButton", [this] { showPage(0); });
    add(
        bar, QStringLiteral("上一页"), "priorButton", [this] { showPage(m_current - 1); },
        QKeySequence(Qt::Key_PageUp));
    add(
        bar, QStringLiteral("下一页"), "nextButton", [this] { showPage(m_current + 1); },
        QKeySequence(Qt::Key_PageDown));
    add(bar, QStringLiteral("末页"), "lastButton", [this] { showPage(pageCount() - 1); });
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    m_findText = new QLineEdit(tools);
    m_findText->setObjectName("findText");
    m_findText->setPlaceholderText(QStringLiteral("查找内容"));
    m_findText->setFixedWidth(140);
    connect(m_findText, &QLineEdit::returnPressed, this, &ReportPreview::find);
    tools->addWidget(m_findText);
    add(tools, QStringLiteral("查找"), "findButton", &ReportPreview::find, QKeySequence::Find);
    tools->addSeparator();
    add(tools, QStringLiteral("页面设置"), "pageSetupButton", &ReportPreview::pageSetup);
    add(tools, QStringLiteral("打开"), "openButton", &ReportPreview::openPrepared, QKeySequence::Open);
    add(tools, QStringLiteral("保存"), "saveButton", &ReportPreview::savePrepared, QKeySequence::Save);
    if (m_report.previewExports() & Report::ExportExcel)
        add(tools, QStringLiteral("导出Excel"), "exportExcelButton", &ReportPreview::exportExcel);
    if (m_report.previewExports() & Report::ExportJpeg)
        add(tools, QStringLiteral("导出JPEG图片"), "exportJpegButton", &ReportPreview::exportJpeg);
    tools->addSeparator();
    add(tools, QStringLiteral("退出"), "exitButton", &QDialog::reject);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(tools);
    layout->addWidget(m_scroll);
    // The first slice is laid out before the constructor returns; the rest runs from the event
    // loop.
    startBuild();
}

ReportPreview::~ReportPreview() = default;

const QList<PreparedPage>& ReportPreview::pages() const {
    // While building, the builder's growing list is shown; afterwards the pages the Report holds,
    // which openPrepared may also replace.
    return m_builder ? m_builder->pages() : m_report.pages();
}

int ReportPreview::pageCount() const {
    return int(pages().size());
}

void ReportPreview::startBuild() {
    m_report.setPages({});
    m_builder = std::make_unique<PageBuilder>(m_report.layout(), m_report.data(), m_report.baseDir());
    m_current = 0;
    buildSome();
}

// Lays out a slice of the report, then yields to the event loop so the first page shows at once.
void ReportPreview::buildSome() {
    const int before = pageCount();
    // A true result means more is left, so another slice is queued on a zero-delay timer and the
    // UI stays responsive between slices.
    if (m_builder->step(40)) {
        QTimer::singleShot(0, this, &ReportPreview::buildSome);
    } else {
        const bool pictureMissing = m_builder->pictureMissing();
        m_report.setPages(m_builder->takePages());
        m_builder.reset();
        showPage(before == 0 ? 0 : m_current); // the page count is known now
        if (pictureMissing)
            Report::reportMissingPicture();
        return;
    }
    // When the first pages have just arrived, page 0 is shown at once; otherwise only the label
    // changes, keeping the page the user is on.
    if (before == 0 && pageCount() > 0)
        showPage(0);
    else
        updateStatus();
}

void ReportPreview::showPage(int page) {
    if (page < 0 || page >= pageCount())
        return;
    m_current = page;
    QRectF mark;
    if (m_findPage == page && m_findItem >= 0)
        mark = pages()[page].items[m_findItem].element.rect;
    m_view->setPage(&pages()[page], zoomFor(pages()[page]), mark);
    if (!mark.isEmpty()) {
        const QPointF centre = mark.center() * ScreenDpi * zoomFor(pages()[page]) / 25.4;
        // The hit's centre in pixels, plus PageView's 10-pixel border and with 60-pixel margins,
        // is scrolled into view. At zoom 1 a centre at (50, 100) mm gives (198, 387).
        m_scroll->ensureVisible(int(centre.x()) + 10, int(centre.y()) + 10, 60, 60);
    }
    updateStatus();
}

double ReportPreview::zoomFor(const PreparedPage& page) const {
    if (m_zoom > 0)
        return m_zoom;
    // The fitted zooms leave 24 pixels of the viewport free, room for PageView's 20-pixel border.
    // Example: an 880-pixel-wide viewport and a 210 mm page give 856 / (210 / 25.4 × 96) ≈ 1.08.
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double widthZoom = room.width() / (page.size.width() / 25.4 * ScreenDpi);
    const double heightZoom = room.height() / (page.size.height() / 25.4 * ScreenDpi);
    // Fit width uses the width ratio alone; fit page takes the smaller ratio so the whole page
    // shows. The 0.1 floor keeps a viewport under 24 pixels from giving a zero or negative zoom.
    return std::max(0.1, int(m_zoom) == FitWidth ? widthZoom : std::min(widthZoom, heightZoom));
}

void ReportPreview::updateStatus() {
    m_pageLabel->setText(building()
                             ? QStringLiteral(" 第 %1 页 / 正在生成… ").arg(m_current + 1)
                             : QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(m_current + 1).arg(pageCount()));
}

void ReportPreview::setZoom(int index) {
    const int value = m_zoomBox->itemData(index).toInt();
    // Percent items become a factor (150 gives 1.5); the fit items keep their negative code.
    m_zoom = value > 0 ? value / 100.0 : value;
    showPage(m_current);
}

void ReportPreview::print() {
    // Printing waits for the build to finish, since the page list is still growing.
    if (building())
        return;
    if (m_report.printPrepared(m_current))
        showPage(m_current);
}

void ReportPreview::printCurrentPage() {
    if (building())
        return;
    m_report.printPage(m_current);
}

void ReportPreview::find() {
    const QString text = m_findText->text();
    if (text.isEmpty())
        return;
    const QList<PreparedPage>& all = pages();
    // The search resumes after the last hit: with a hit at page 2, item 5, it starts at page 2,
    // item 6. With no hit it starts at item 0 of the page on display.
    int page = m_findItem >= 0 ? m_findPage : m_current;
    int item = m_findItem + 1;
    // Each later page starts from item 0; the search stops at the last page and does not wrap.
    for (; page < all.size(); ++page, item = 0) {
        for (; item < all[page].items.size(); ++item) {
            if (all[page].items[item].element.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                showPage(page);
                return;
            }
        }
    }
    // When nothing more matches, the hit is cleared and the page is redrawn without its mark, so
    // the next search starts again from the page on display.
    m_findItem = -1;
    showPage(m_current);
    Msg::info(QStringLiteral("没有找到“%1”").arg(text));
}

void ReportPreview::pageSetup() {
    if (building())
        return;
    PaperDialog dialog(m_report.layout().paper, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The layout is copied, given the new paper and set back, then the pages are rebuilt from page
    // 0; the old hit is dropped because its indices refer to the old pages.
    Layout layout = m_report.layout();
    layout.paper = dialog.paper();
    m_report.setLayout(layout);
    m_findItem = -1;
    startBuild();
}

void ReportPreview::savePrepared() {
    if (building())
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), QString(), PreparedFilter);
    if (!path.isEmpty() && !savePreparedPages(path, pages()))
        Msg::error(QStringLiteral("无法写入文件：%1").arg(path));
}

void ReportPreview::openPrepared() {
    if (building())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开报表"), QString(), PreparedFilter);
    if (path.isEmpty())
        return;
    QList<PreparedPage> loaded;
    if (!loadPreparedPages(path, loaded)) {
        Msg::error(QStringLiteral("无法读取报表文件：%1").arg(path));
        return;
    }
    // Loaded pages replace the Report's pages directly, with no rebuild; the find hit is dropped
    // because it points into the old list.
    m_report.setPages(std::move(loaded));
    m_findItem = -1;
    showPage(0);
}

void ReportPreview::exportExcel() {
    if (building())
        return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), QString(),
                                                      QStringLiteral("Excel 文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!exportXlsx(path, pages())) {
        Msg::error(QStringLiteral("无法写入文件：%1").arg(path));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ReportPreview::exportJpeg() {
    if (building())
        return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出JPEG图片"), QString(),
                                                      QStringLiteral("JPEG 图片 (*.jpg)"));
    if (path.isEmpty())
        return;
    // The call is qualified to reach the free function, which the member of the same name would
    // otherwise hide. It returns the files written, and the list is empty when none could be.
    const QStringList files = report::exportJpeg(path, pages());
    if (files.isEmpty())
        Msg::error(QStringLiteral("无法写入文件：%1").arg(path));
    else
        Msg::info(QStringLiteral("已导出 %1 张图片").arg(files.size()));
}

} // namespace report
