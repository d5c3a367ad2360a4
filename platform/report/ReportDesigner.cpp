#include "ReportDesigner.h"

#include "DesignCanvas.h"
#include "PaperDialog.h"
#include "Report.h"

#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

ReportDesigner::ReportDesigner(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_layout(report.layout()) {
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(report.fileName()));
    setModal(true);
    resize(1000, 720);

    auto* bar = new QToolBar(this);
    auto add = [&](const QString& text, const char* name, auto slot) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    add(QStringLiteral("保存"), "saveButton", &ReportDesigner::save)->setShortcut(QKeySequence::Save);
    bar->addSeparator();
    add(QStringLiteral("文本"), "addTextButton", [this] { addElement(ElementType::Text); });
    add(QStringLiteral("直线"), "addLineButton", [this] { addElement(ElementType::Line); });
    add(QStringLiteral("矩形"), "addRectButton", [this] { addElement(ElementType::Rect); });
    add(QStringLiteral("图片"), "addPictureButton", [this] { addElement(ElementType::Picture); });
    add(QStringLiteral("删除"), "deleteButton", &ReportDesigner::deleteSelected)
        ->setShortcut(QKeySequence::Delete);
    auto* bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("添加区域"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (int t = 0; t < BandTypeCount; ++t)
        bandMenu->addAction(bandTitle(BandType(t)), this, [this, t] { addBand(BandType(t)); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addSeparator();
    add(QStringLiteral("纸张设置"), "paperButton", &ReportDesigner::editPaper);
    add(QStringLiteral("预览"), "previewButton", &ReportDesigner::preview);
    add(QStringLiteral("退出"), "exitButton", &ReportDesigner::reject);

    m_canvas = new DesignCanvas(m_layout, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    m_panels = new QStackedWidget(this);
    m_panels->addWidget(new QLabel(QStringLiteral("选择区域或元素以编辑属性"), m_panels));
    m_panels->addWidget(buildElementPanel());
    m_panels->addWidget(buildBandPanel());
    auto* split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(m_panels);
    split->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    connect(m_canvas, &DesignCanvas::elementChanged, this, [this] {
        m_modified = true;
        showSelection();
    });
}

QDoubleSpinBox* ReportDesigner::mmSpin(const char* name) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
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
    m_format = new QLineEdit(panel);
    m_format->setObjectName("formatEdit");
    m_format->setPlaceholderText("0.00");
    auto* frames = new QWidget(panel);
    auto* frameRow = new QHBoxLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const QStringList sides = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                               QStringLiteral("下")};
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
    form->addRow(QStringLiteral("数字格式"), m_format);
    form->addRow(QStringLiteral("边框"), frames);
    form->addRow(QStringLiteral("左(毫米)"), m_x);
    form->addRow(QStringLiteral("上(毫米)"), m_y);
    form->addRow(QStringLiteral("宽(毫米)"), m_w);
    form->addRow(QStringLiteral("高(毫米)"), m_h);
    form->addRow(QStringLiteral("线宽(毫米)"), m_lineWidth);
    form->addRow(QStringLiteral("图片字段"), m_field);
    form->addRow(QStringLiteral("图片文件"), m_file);

    for (QLineEdit* e : {m_text, m_format, m_field, m_file})
        connect(e, &QLineEdit::textEdited, this, &ReportDesigner::applyElement);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyElement);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyElement);
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::applyElement);
    connect(m_wrap, &QCheckBox::toggled, this, &ReportDesigner::applyElement);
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
    m_newPage = new QCheckBox(QStringLiteral("每组另起一页"), panel);
    m_newPage->setObjectName("newPageCheck");
    form->addRow(QStringLiteral("区域高度(毫米)"), m_bandHeight);
    form->addRow(QString(), m_stretch);
    form->addRow(QString(), m_newPage);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyBand);
    connect(m_stretch, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
    connect(m_newPage, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
    return panel;
}

Band* ReportDesigner::selectedBand() {
    const int b = m_canvas->selectedBand();
    return b >= 0 ? &m_layout.bands[b] : nullptr;
}

Element* ReportDesigner::selectedElement() {
    Band* band = selectedBand();
    const int e = m_canvas->selectedElement();
    return band && e >= 0 ? &band->elements[e] : nullptr;
}

void ReportDesigner::showSelection() {
    m_filling = true;
    if (const Element* e = selectedElement()) {
        m_panels->setCurrentIndex(1);
        m_text->setText(e->text);
        m_font->setCurrentFont(QFont(e->font.family));
        m_size->setValue(e->font.size);
        m_bold->setChecked(e->font.bold);
        m_align->setCurrentIndex(int(e->align));
        m_wrap->setChecked(e->wrap);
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
        m_newPage->setChecked(b->newPage);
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
    e->text = m_text->text();
    e->font.family = m_font->currentFont().family();
    e->font.size = m_size->value();
    e->font.bold = m_bold->isChecked();
    e->align = Align(m_align->currentIndex());
    e->wrap = m_wrap->isChecked();
    e->format = m_format->text();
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
    b->height = m_bandHeight->value();
    b->stretch = m_stretch->isChecked();
    b->newPage = m_newPage->isChecked();
    m_modified = true;
    m_canvas->layoutChanged();
}

void ReportDesigner::addBand(BandType type) {
    if (m_layout.band(type))
        return;
    Band& b = m_layout.ensureBand(type);
    b.height = 10;
    m_modified = true;
    m_canvas->layoutChanged();
}

void ReportDesigner::addElement(ElementType type) {
    Band* band = selectedBand();
    if (!band) {
        Msg::info(QStringLiteral("请先选择要放置元素的区域！"));
        return;
    }
    Element e;
    e.type = type;
    e.rect = QRectF(0, 0, type == ElementType::Line ? 20 : 20,
                    type == ElementType::Line ? 0 : std::min(5.0, band->height));
    if (type == ElementType::Text)
        e.text = QStringLiteral("文本");
    band->elements.append(e);
    m_modified = true;
    m_canvas->select(m_canvas->selectedBand(), int(band->elements.size()) - 1);
}

void ReportDesigner::deleteSelected() {
    Band* band = selectedBand();
    const int e = m_canvas->selectedElement();
    if (!band || e < 0)
        return;
    band->elements.removeAt(e);
    m_modified = true;
    m_canvas->select(m_canvas->selectedBand(), -1);
}

void ReportDesigner::editPaper() {
    PaperDialog dialog(m_layout.paper, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_layout.paper = dialog.paper();
    m_modified = true;
    m_canvas->layoutChanged();
}

void ReportDesigner::preview() {
    Report copy = m_report;
    copy.setLayout(m_layout);
    copy.showPreview(this);
}

bool ReportDesigner::save() {
    QString path = m_report.fileName();
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表模板"), QString(),
                                            QStringLiteral("报表模板 (*.rmf)"));
    if (path.isEmpty())
        return false;
    if (!saveLayout(path, m_layout)) {
        Msg::error(QStringLiteral("无法保存报表模板：%1").arg(path));
        return false;
    }
    m_report.setLayout(m_layout);
    m_report.loadFromFile(path);
    m_modified = false;
    return true;
}

void ReportDesigner::reject() {
    if (m_modified && Msg::ask(QStringLiteral("报表模板已修改，是否保存？")) && !save())
        return;
    QDialog::reject();
}

} // namespace report
