/*
 * Edits a copy of the report's layout in a modal dialog with a field list, a canvas between two
 * rulers, and a stacked property panel for the selected element or band. Every edit first goes
 * through changing(), which pushes a whole-layout snapshot onto the undo list; repeated edits from
 * the same property widget share one snapshot. Property widgets write back through applyElement
 * and applyBand, while showSelection refills them with m_filling set so their change signals do
 * not write half-filled values back. The layout reaches the report only on saving, and preview
 * works on a copy of the report holding the edited layout.
 */
#include "ReportDesigner.h"

#include "DesignCanvas.h"
#include "FieldCatalog.h"
#include "PaperDialog.h"
#include "Report.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// Each paste offsets from the copied originals, not from the previous paste, so pasting twice puts
// both copies on the same spot.
constexpr double PasteOffset = 2;                   // mm: a pasted copy stands beside its original
// The zoom box lists these in order, and setZoom maps the box index straight back into this list.
const QList<int> ZoomPercents = {0, 100, 150, 200}; // 0: the page width

// Millimetres along the canvas: across the paper on top, down each band on the left.
class Ruler : public QWidget {
public:
    Ruler(Qt::Orientation orientation, DesignCanvas* canvas, const Layout& layout, QWidget* parent)
        : QWidget(parent), m_orientation(orientation), m_canvas(canvas), m_layout(layout) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(Thickness);
        else
            setFixedWidth(Thickness);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setPen(Qt::darkGray);
        QFont small = font();
        small.setPixelSize(9);
        p.setFont(small);
        // The canvas's offset from this ruler in window coordinates; it moves as the scroll area
        // scrolls, which is why scrolling repaints the rulers.
        const QPoint origin = m_canvas->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
        const double k = m_canvas->pxPerMm();
        if (m_orientation == Qt::Horizontal) {
            drawScale(p, origin.x(), m_layout.paper.pageWidth(), k);
            return;
        }
        // The left ruler starts again at 0 at the top of each band, since element positions are
        // measured from their band's top.
        for (int b = 0; b < m_layout.bands.size(); ++b)
            drawScale(p, origin.y() + m_canvas->bandTop(b), m_layout.bands[b].height, k);
    }

private:
    static constexpr int Thickness = 20;

    void drawScale(QPainter& p, double start, double lengthMm, double k) {
        // Below 3 pixels a millimetre, ticks fall every 2 mm, so odd marks such as 5 and 15 are
        // skipped and only the centimetre ticks stand out.
        const int step = k < 3 ? 2 : 1; // mm between ticks
        for (int mm = 0; mm <= lengthMm; mm += step) {
            const double at = start + mm * k;
            // Tick length in pixels: 10 at each centimetre, 6 at each half centimetre, 3
            // elsewhere.
            const int tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
            if (m_orientation == Qt::Horizontal) {
                p.drawLine(QPointF(at, Thickness - tick), QPointF(at, Thickness));
                if (mm % 10 == 0)
                    p.drawText(QPointF(at + 2, 9), QString::number(mm));
            } else {
                p.drawLine(QPointF(Thickness - tick, at), QPointF(Thickness, at));
                // Zero is left unlabelled on the left ruler, where every band starts again at 0.
                if (mm % 10 == 0 && mm)
                    p.drawText(QPointF(1, at - 1), QString::number(mm));
            }
        }
    }

    Qt::Orientation m_orientation;
    DesignCanvas* m_canvas;
    // Held by reference to the designer's layout, which undo and redo overwrite in place, so the
    // ruler paints the current bands.
    const Layout& m_layout;
};

// The field list; a dragged field carries its reference for the canvas.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(DesignCanvas::FieldMime)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        // Group rows hold no reference; returning no mime data for them means they cannot be
        // dragged.
        const QString reference = items.value(0) ? items[0]->data(0, Qt::UserRole).toString() : QString();
        if (reference.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(DesignCanvas::FieldMime, reference.toUtf8());
        mime->setText(reference);
        return mime;
    }
};

} // namespace

ReportDesigner::ReportDesigner(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_layout(report.layout()) {
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(report.fileName()));
    setModal(true);
    resize(1100, 760);

    auto* bar = new QToolBar(this);
    // Adds a toolbar action with an object name to find it by and, when it has a shortcut, shows
    // that shortcut in its tooltip.
    auto add = [&](const QString& text, const char* name, auto slot, QKeySequence key = {}) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        }
        return a;
    };
    add(QStringLiteral("保存"), "saveButton", &ReportDesigner::save, QKeySequence::Save);
    add(QStringLiteral("另存为"), "saveAsButton", &ReportDesigner::saveAs);
    bar->addSeparator();
    add(QStringLiteral("撤销"), "undoButton", &ReportDesigner::undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    add(QStringLiteral("重做"), "redoButton", &ReportDesigner::redo, QKeySequence(Qt::CTRL | Qt::Key_Y));
    add(QStringLiteral("复制"), "copyButton", &ReportDesigner::copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    add(QStringLiteral("粘贴"), "pasteButton", &ReportDesigner::paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    bar->addSeparator();
    add(QStringLiteral("文本"), "addTextButton", [this] { addElement(ElementType::Text); });
    add(QStringLiteral("直线"), "addLineButton", [this] { addElement(ElementType::Line); });
    add(QStringLiteral("矩形"), "addRectButton", [this] { addElement(ElementType::Rect); });
    add(QStringLiteral("图片"), "addPictureButton", [this] { addElement(ElementType::Picture); });
    add(QStringLiteral("删除"), "deleteButton", &ReportDesigner::deleteSelected,
        QKeySequence(Qt::Key_Delete));
    auto* bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("添加区域"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // One menu entry for each band type; addBand ignores a type already present.
    for (int t = 0; t < BandTypeCount; ++t)
        bandMenu->addAction(bandTitle(BandType(t)), this, [this, t] { addBand(BandType(t)); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    add(QStringLiteral("删除区域"), "deleteBandButton", &ReportDesigner::deleteBand);
    bar->addSeparator();
    add(QStringLiteral("左对齐"), "alignLeftButton", &ReportDesigner::alignLeft);
    add(QStringLiteral("右对齐"), "alignRightButton", &ReportDesigner::alignRight);
    add(QStringLiteral("顶端对齐"), "alignTopButton", &ReportDesigner::alignTop);
    add(QStringLiteral("同宽"), "sameWidthButton", &ReportDesigner::sameWidth);
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName("zoomBox");
    for (int z : ZoomPercents)
        m_zoomBox->addItem(z ? QStringLiteral("%1%").arg(z) : QStringLiteral("页宽"));
    // Set before the connect below, so the initial 150% does not run setZoom while m_canvas is not
    // yet created.
    m_zoomBox->setCurrentIndex(ZoomPercents.indexOf(150));
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &ReportDesigner::setZoom);
    bar->addWidget(m_zoomBox);
    add(QStringLiteral("纸张设置"), "paperButton", &ReportDesigner::editPaper);
    add(QStringLiteral("预览"), "previewButton", &ReportDesigner::preview);
    add(QStringLiteral("退出"), "exitButton", &ReportDesigner::reject);

    m_canvas = new DesignCanvas(m_layout, this);
    // Panel order matters: showSelection switches to index 1 for an element, 2 for a band and 0
    // for neither.
    m_panels = new QStackedWidget(this);
    m_panels->addWidget(new QLabel(QStringLiteral("选择区域或元素以编辑属性"), m_panels));
    m_panels->addWidget(buildElementPanel());
    m_panels->addWidget(buildBandPanel());
    auto* split = new QSplitter(this);
    split->addWidget(buildFieldList());
    split->addWidget(buildCanvasArea());
    split->addWidget(m_panels);
    // Only the canvas area grows when the dialog is resized.
    split->setStretchFactor(1, 1);
    split->setSizes({170, 650, 280});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    // Edits made on the canvas announce themselves through aboutToChange, and each takes its own
    // undo snapshot since no source is passed.
    connect(m_canvas, &DesignCanvas::aboutToChange, this, [this] { changing(); });
    connect(m_canvas, &DesignCanvas::elementChanged, this, [this] {
        m_modified = true;
        showSelection();
    });
    connect(m_canvas, &DesignCanvas::fieldDropped, this, &ReportDesigner::addFieldElement);
    m_canvas->setFocus();
}

QWidget* ReportDesigner::buildFieldList() {
    auto* tree = new FieldTree(this);
    tree->setObjectName("fieldList");
    tree->setHeaderLabel(QStringLiteral("字段（双击、回车或拖入）"));
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    for (const FieldGroup& group : fieldCatalog()) {
        auto* top = new QTreeWidgetItem(tree, {group.caption});
        top->setFlags(Qt::ItemIsEnabled);
        for (const FieldEntry& f : group.fields) {
            auto* item = new QTreeWidgetItem(top, {f.caption});
            item->setData(0, Qt::UserRole, f.reference);
            item->setToolTip(0, f.reference);
        }
    }
    tree->expandAll();
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { // double-click or Enter
        const QString reference = item->data(0, Qt::UserRole).toString();
        if (!reference.isEmpty())
            insertField(reference);
    });
    return tree;
}

QWidget* ReportDesigner::buildCanvasArea() {
    auto* area = new QWidget(this);
    auto* scroll = new QScrollArea(area);
    scroll->setWidget(m_canvas);
    scroll->setObjectName("canvasScroll");
    auto* top = new Ruler(Qt::Horizontal, m_canvas, m_layout, area);
    auto* left = new Ruler(Qt::Vertical, m_canvas, m_layout, area);
    m_rulers = {top, left};
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(top, 0, 1);
    grid->addWidget(left, 1, 0);
    grid->addWidget(scroll, 1, 1);
    // Rulers repaint whenever the canvas moves under them or its bands or selection change.
    const auto updateRulers = [this] {
        for (QWidget* r : m_rulers)
            r->update();
    };
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, updateRulers);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, updateRulers);
    connect(m_canvas, &DesignCanvas::elementChanged, this, updateRulers);
    connect(m_canvas, &DesignCanvas::selectionChanged, this, updateRulers);
    return area;
}

QDoubleSpinBox* ReportDesigner::mmSpin(const char* name) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    // Negative positions are allowed, so an element may start left of or above its band's origin.
    s->setRange(-1000, 2000);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyElement);
    return s;
}

QWidget* ReportDesigner::buildElementPanel() {
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    m_text = new QLineEdit(panel);
    m_text->setObjectName("textEdit");
    m_text->setToolTip(QStringLiteral("固定文字与字段，如 合计:[tb_khb.zje]"));
    m_font = new QFontComboBox(panel);
    m_font->setObjectName("fontBox");
    m_size = new QDoubleSpinBox(panel);
    m_size->setObjectName("sizeSpin");
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_bold = new QCheckBox(QStringLiteral("粗体"), panel);
    m_bold->setObjectName("boldCheck");
    m_align = new QComboBox(panel);
    m_align->setObjectName("alignBox");
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), panel);
    m_wrap->setObjectName("wrapCheck");
    m_shrink = new QCheckBox(QStringLiteral("过长时缩小字号"), panel);
    m_shrink->setObjectName("shrinkCheck");
    m_hideEmpty = new QCheckBox(QStringLiteral("字段为空时不打印"), panel);
    m_hideEmpty->setObjectName("hideEmptyCheck");
    m_format = new QLineEdit(panel);
    m_format->setObjectName("formatEdit");
    m_format->setPlaceholderText("0.00");
    auto* frames = new QWidget(panel);
    auto* frameRow = new QHBoxLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const QStringList sides = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                               QStringLiteral("下")};
    // Frame boxes map to bits in order left, top, right, bottom: bit 0 is left, bit 3 is bottom.
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sides[i], frames);
        m_frame[i]->setObjectName(QStringLiteral("frame%1").arg(i));
        frameRow->addWidget(m_frame[i]);
        connect(m_frame[i], &QCheckBox::toggled, this, &ReportDesigner::applyElement);
    }
    m_x = mmSpin("xSpin");
    m_y = mmSpin("ySpin");
    m_w = mmSpin("wSpin");
    m_h = mmSpin("hSpin");
    m_lineWidth = mmSpin("lineWidthSpin");
    // Line width takes finer 0.1 mm steps and two decimals instead of the 0.5 mm steps of
    // positions.
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    m_field = new QLineEdit(panel);
    m_field->setObjectName("fieldEdit");
    m_field->setPlaceholderText("tb_khb.tp");
    m_file = new QLineEdit(panel);
    m_file->setObjectName("fileEdit");

    form->addRow(QStringLiteral("文字/字段"), m_text);
    form->addRow(QStringLiteral("字体"), m_font);
    form->addRow(QStringLiteral("字号"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QStringLiteral("对齐"), m_align);
    form->addRow(QString(), m_wrap);
    form->addRow(QString(), m_shrink);
    form->addRow(QString(), m_hideEmpty);
    form->addRow(QStringLiteral("数字格式"), m_format);
    form->addRow(QStringLiteral("边框"), frames);
    form->addRow(QStringLiteral("左(毫米)"), m_x);
    form->addRow(QStringLiteral("上(毫米)"), m_y);
    form->addRow(QStringLiteral("宽(毫米)"), m_w);
    form->addRow(QStringLiteral("高(毫米)"), m_h);
    form->addRow(QStringLiteral("线宽(毫米)"), m_lineWidth);
    form->addRow(QStringLiteral("图片字段"), m_field);
    form->addRow(QStringLiteral("图片文件"), m_file);

    // textEdited fires on user edits and not on setText, so refilling these boxes does not write
    // them back.
    for (QLineEdit* e : {m_text, m_format, m_field, m_file})
        connect(e, &QLineEdit::textEdited, this, &ReportDesigner::applyElement);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyElement);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyElement);
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::applyElement);
    for (QCheckBox* box : {m_wrap, m_shrink, m_hideEmpty})
        connect(box, &QCheckBox::toggled, this, &ReportDesigner::applyElement);
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyElement);
    return panel;
}

QWidget* ReportDesigner::buildBandPanel() {
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    m_bandHeight = new QDoubleSpinBox(panel);
    m_bandHeight->setObjectName("bandHeightSpin");
    m_bandHeight->setRange(0, 1000);
    m_bandHeight->setDecimals(1);
    m_stretch = new QCheckBox(QStringLiteral("高度随内容伸展"), panel);
    m_stretch->setObjectName("stretchCheck");
    m_shrinkBand = new QCheckBox(QStringLiteral("不打印的元素不占高度"), panel);
    m_shrinkBand->setObjectName("shrinkBandCheck");
    m_newPage = new QCheckBox(QStringLiteral("每组另起一页"), panel);
    m_newPage->setObjectName("newPageCheck");
    form->addRow(QStringLiteral("区域高度(毫米)"), m_bandHeight);
    form->addRow(QString(), m_stretch);
    form->addRow(QString(), m_shrinkBand);
    form->addRow(QString(), m_newPage);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyBand);
    connect(m_stretch, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
    connect(m_shrinkBand, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
    connect(m_newPage, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
    return panel;
}

Band* ReportDesigner::selectedBand() {
    const int b = m_canvas->selectedBand();
    // The pointer points into m_layout.bands and holds only until bands are added or removed or
    // undo or redo replaces the layout.
    return b >= 0 ? &m_layout.bands[b] : nullptr;
}

Element* ReportDesigner::selectedElement() {
    Band* band = selectedBand();
    const int e = m_canvas->selectedElement();
    // An element is selected only together with its band; the element index counts within that
    // band.
    return band && e >= 0 ? &band->elements[e] : nullptr;
}

void ReportDesigner::showSelection() {
    // m_filling makes applyElement and applyBand return at once on each setValue below, which
    // would otherwise copy not-yet-filled widget values into the selection and push undo
    // snapshots.
    m_filling = true;
    if (const Element* e = selectedElement()) {
        m_panels->setCurrentIndex(1);
        m_text->setText(e->text);
        m_font->setCurrentFont(QFont(e->font.family));
        m_size->setValue(e->font.size);
        m_bold->setChecked(e->font.bold);
        m_align->setCurrentIndex(int(e->align));
        m_wrap->setChecked(e->wrap);
        m_shrink->setChecked(e->shrink);
        m_hideEmpty->setChecked(e->hideEmpty);
        m_format->setText(e->format);
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(e->frame & (1 << i));
        m_x->setValue(e->rect.x());
        m_y->setValue(e->rect.y());
        m_w->setValue(e->rect.width());
        m_h->setValue(e->rect.height());
        m_lineWidth->setValue(e->lineWidth);
        m_field->setText(e->field);
        m_file->setText(e->file);
    } else if (const Band* b = selectedBand()) {
        m_panels->setCurrentIndex(2);
        m_bandHeight->setValue(b->height);
        m_stretch->setChecked(b->stretch);
        m_shrinkBand->setChecked(b->shrink);
        m_newPage->setChecked(b->newPage);
        // A new page for each group is offered only for group headers; other bands show the box
        // disabled.
        m_newPage->setEnabled(b->type == BandType::GroupHeader);
    } else {
        m_panels->setCurrentIndex(0);
    }
    m_filling = false;
}

void ReportDesigner::applyElement() {
    Element* e = selectedElement();
    if (m_filling || !e)
        return;
    // Passing the sender lets a run of edits in one widget, such as typing a word, share a single
    // undo step.
    changing(sender());
    e->text = m_text->text();
    e->font.family = m_font->currentFont().family();
    e->font.size = m_size->value();
    e->font.bold = m_bold->isChecked();
    e->align = Align(m_align->currentIndex());
    e->wrap = m_wrap->isChecked();
    e->shrink = m_shrink->isChecked();
    e->hideEmpty = m_hideEmpty->isChecked();
    e->format = m_format->text();
    // Rebuilt from the four boxes: left and bottom checked give 1 | 8 = 9.
    e->frame = 0;
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked())
            e->frame |= 1 << i;
    e->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    e->lineWidth = m_lineWidth->value();
    e->field = m_field->text();
    e->file = m_file->text();
    m_modified = true;
    m_canvas->update();
}

void ReportDesigner::applyBand() {
    Band* b = selectedBand();
    if (m_filling || !b)
        return;
    changing(sender());
    b->height = m_bandHeight->value();
    b->stretch = m_stretch->isChecked();
    b->shrink = m_shrinkBand->isChecked();
    b->newPage = m_newPage->isChecked();
    m_modified = true;
    // layoutChanged rather than update, as band heights set where the bands below them stand.
    m_canvas->layoutChanged();
}

void ReportDesigner::changing(const QObject* source) {
    // A repeated source skips the snapshot: the layout from before the first of these edits is
    // already on the undo list. Calls without a source always take one.
    if (source && source == m_lastSource)
        return;
    m_lastSource = source;
    m_undo.append(m_layout);
    // Any new change ends the redo history.
    m_redo.clear();
}

void ReportDesigner::restored() {
    // Cleared so that the next edit, even in the same widget as before, starts a new undo step
    // instead of merging into the restored state.
    m_lastSource = nullptr;
    m_modified = true;
    m_canvas->layoutChanged();
    showSelection();
}

void ReportDesigner::undo() {
    if (m_undo.isEmpty())
        return;
    m_redo.append(m_layout);
    // Snapshots are whole layouts: undo moves the current layout onto the redo list and takes the
    // last saved one back.
    m_layout = m_undo.takeLast();
    restored();
}

void ReportDesigner::redo() {
    if (m_redo.isEmpty())
        return;
    m_undo.append(m_layout);
    m_layout = m_redo.takeLast();
    restored();
}

void ReportDesigner::addBand(BandType type) {
    // A band type appears at most once; asking for one already present changes nothing.
    if (m_layout.band(type))
        return;
    changing();
    Band& b = m_layout.ensureBand(type);
    b.height = 10;
    m_modified = true;
    m_canvas->layoutChanged();
}

void ReportDesigner::deleteBand() {
    const int band = m_canvas->selectedBand();
    if (band < 0)
        return;
    changing();
    m_layout.bands.removeAt(band);
    m_modified = true;
    // The selection is cleared because the indexes of the bands after the removed one shift down.
    m_canvas->select(-1, -1);
    m_canvas->layoutChanged();
}

void ReportDesigner::addElement(ElementType type) {
    Band* band = selectedBand();
    if (!band) {
        Msg::info(QStringLiteral("请先选择要放置元素的区域！"));
        return;
    }
    changing();
    Element e;
    e.type = type;
    // New elements are 20 mm wide; a line is 0 high, others 5 mm or the band's height when less,
    // such as 3 mm in a 3 mm band.
    e.rect = QRectF(0, 0, 20, type == ElementType::Line ? 0 : std::min(5.0, band->height));
    if (type == ElementType::Text)
        e.text = QStringLiteral("文本");
    band->elements.append(e);
    m_modified = true;
    // Selects the new element, which is the last in its band.
    m_canvas->select(m_canvas->selectedBand(), int(band->elements.size()) - 1);
}

// A field double-clicked in the list: into the text being edited, or as a new text of the band.
void ReportDesigner::insertField(const QString& reference) {
    Element* e = selectedElement();
    if (e && e->type == ElementType::Text) {
        m_text->insert(reference);
        // Reset so the emitted textEdited below takes its own undo snapshot instead of merging
        // with earlier typing in the box; applyElement then copies the inserted reference into the
        // element.
        m_lastSource = nullptr;
        emit m_text->textEdited(m_text->text());
        return;
    }
    if (m_canvas->selectedBand() < 0) {
        Msg::info(QStringLiteral("请先选择要放置元素的区域！"));
        return;
    }
    // With no text element selected, the field becomes a new text element at the band's top left.
    addFieldElement(m_canvas->selectedBand(), QPointF(0, 0), reference);
}

void ReportDesigner::addFieldElement(int band, QPointF mm, const QString& reference) {
    changing();
    Band& b = m_layout.bands[band];
    Element e;
    e.text = reference;
    // Height is 5 mm, cut to the room left below the drop point but at least 1 mm: dropped at 8 mm
    // in a 10 mm band it is 2 mm high, at 9.5 mm it is 1 mm.
    e.rect = QRectF(mm, QSizeF(25, std::min(5.0, std::max(1.0, b.height - mm.y()))));
    b.elements.append(e);
    m_modified = true;
    m_canvas->select(band, int(b.elements.size()) - 1);
}

void ReportDesigner::deleteSelected() {
    QList<ElementRef> selection = m_canvas->selection();
    if (selection.isEmpty())
        return;
    changing();
    // Removing from the highest index down keeps the indexes of the elements still to be removed
    // valid.
    std::sort(selection.begin(), selection.end(),
              [](const ElementRef& a, const ElementRef& b) { return a.element > b.element; });
    for (const ElementRef& r : selection)
        m_layout.bands[r.band].elements.removeAt(r.element);
    m_modified = true;
    // The band stays selected with no element.
    m_canvas->select(m_canvas->selectedBand(), -1);
}

void ReportDesigner::copy() {
    // The clipboard is the designer's own list of element copies; copying leaves the layout as it
    // is, so it takes no undo snapshot.
    m_clipboard.clear();
    for (const ElementRef& r : m_canvas->selection())
        m_clipboard.append(m_layout.bands[r.band].elements[r.element]);
}

void ReportDesigner::paste() {
    const int band = m_canvas->selectedBand();
    if (band < 0 || m_clipboard.isEmpty())
        return;
    changing();
    QList<ElementRef> pasted;
    // Each clipboard element is taken by value, so offsetting it leaves the clipboard unchanged.
    for (Element e : m_clipboard) {
        e.rect.translate(PasteOffset, PasteOffset);
        m_layout.bands[band].elements.append(e);
        pasted.append({band, int(m_layout.bands[band].elements.size()) - 1});
    }
    m_modified = true;
    // All pasted elements go into the selected band, whatever bands they were copied from, and
    // become the selection.
    m_canvas->setSelection(band, pasted);
}

void ReportDesigner::alignSelection(const std::function<void(QRectF&, const QRectF&)>& apply) {
    const QList<ElementRef>& selection = m_canvas->selection();
    // Aligning needs an anchor and at least one element to move.
    if (selection.size() < 2)
        return;
    changing();
    // The first selected element is the anchor; the others take its edge or width, compared in
    // their own band's coordinates.
    const QRectF anchor = m_layout.bands[selection[0].band].elements[selection[0].element].rect;
    for (const ElementRef& r : selection.mid(1))
        apply(m_layout.bands[r.band].elements[r.element].rect, anchor);
    m_modified = true;
    m_canvas->update();
    // Refills the panel, since the selected element's position may have changed.
    showSelection();
}

void ReportDesigner::alignLeft() {
    alignSelection([](QRectF& r, const QRectF& anchor) { r.moveLeft(anchor.left()); });
}

void ReportDesigner::alignRight() {
    alignSelection([](QRectF& r, const QRectF& anchor) { r.moveRight(anchor.right()); });
}

void ReportDesigner::alignTop() {
    alignSelection([](QRectF& r, const QRectF& anchor) { r.moveTop(anchor.top()); });
}

void ReportDesigner::sameWidth() {
    alignSelection([](QRectF& r, const QRectF& anchor) { r.setWidth(anchor.width()); });
}

void ReportDesigner::setZoom(int index) {
    // An index outside the list falls back to 150%.
    const int percent = ZoomPercents.value(index, 150);
    if (percent) {
        m_canvas->setZoom(percent / 100.0);
    } else {
        auto* scroll = findChild<QScrollArea*>("canvasScroll");
        // The page width in pixels at 100% on this screen: an 80 mm page at 96 dpi is 302.4 px, so
        // a 608 px viewport gives a zoom of (608 - 4) / 302.4, about 2.0.
        const double mmWidth = m_layout.paper.pageWidth() * logicalDpiX() / 25.4;
        m_canvas->setZoom((scroll->viewport()->width() - 4) / mmWidth);
    }
    for (QWidget* r : m_rulers)
        r->update();
}

void ReportDesigner::editPaper() {
    PaperDialog dialog(m_layout.paper, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The old paper is kept to compare printable widths, which are the page width less both side
    // margins.
    const Paper old = m_layout.paper;
    const Paper paper = dialog.paper();
    // The snapshot is taken before the paper changes, so one undo restores both the paper and any
    // rescaled elements.
    changing();
    m_layout.paper = paper;
    const double oldWidth = old.pageWidth() - old.marginLeft - old.marginRight;
    const double newWidth = paper.pageWidth() - paper.marginLeft - paper.marginRight;
    // Only a change of more than 0.05 mm asks; declining keeps element positions while the new
    // paper still applies.
    if (oldWidth > 0 && newWidth > 0 && std::abs(newWidth - oldWidth) > 0.05 &&
        Msg::ask(QStringLiteral("可打印宽度由 %1 毫米改为 %2 毫米，是否按比例调整各元素的位置和宽度？")
                     .arg(oldWidth)
                     .arg(newWidth))) {
        // Only horizontal positions and widths scale: going from 72 to 48 mm, factor 2/3, an
        // element at x 36 mm and 30 mm wide moves to x 24 mm and becomes 20 mm wide.
        const double factor = newWidth / oldWidth;
        for (Band& b : m_layout.bands)
            for (Element& e : b.elements)
                e.rect = QRectF(e.rect.x() * factor, e.rect.y(), e.rect.width() * factor, e.rect.height());
    }
    m_modified = true;
    m_canvas->layoutChanged();
}

void ReportDesigner::preview() {
    // Previews a copy of the report holding the unsaved layout, so neither the report's layout nor
    // its job name changes before saving.
    Report copy = m_report;
    copy.setLayout(m_layout);
    copy.setDocName(QStringLiteral("报表设计 %1").arg(QFileInfo(m_report.fileName()).fileName()));
    copy.showPreview(this);
}

bool ReportDesigner::saveTo(const QString& path) {
    if (!saveLayout(path, m_layout)) {
        Msg::error(QStringLiteral("无法保存报表模板：%1").arg(path));
        return false;
    }
    // The saved layout becomes the report's; loading the file again records its path as the
    // report's file name for later saves.
    m_report.setLayout(m_layout);
    m_report.loadFromFile(path);
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(path));
    m_modified = false;
    return true;
}

bool ReportDesigner::save() {
    // Without a file name yet, saving asks for one.
    return m_report.fileName().isEmpty() ? saveAs() : saveTo(m_report.fileName());
}

bool ReportDesigner::saveAs() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("报表模板另存为"), m_report.fileName(),
                                                QStringLiteral("报表模板 (*.rmf)"));
    if (path.isEmpty())
        return false;
    // A chosen name without suffix gets ".rmf", as loadFromFile expects.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    return saveTo(path);
}

// Closing with changes asks to save them; Cancel (or Esc) keeps the designer open.
void ReportDesigner::reject() {
    if (m_modified) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("报表设计"),
                        QStringLiteral("报表模板已修改，是否保存？"), QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(QStringLiteral("保存(&S)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("不保存(&N)"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        // A save that fails keeps the designer open; otherwise only the don't-save button closes
        // it, so Cancel and Esc keep it open.
        if (box.clickedButton() == yes ? !save() : box.clickedButton() != no)
            return;
    }
    QDialog::reject();
}

} // namespace report
