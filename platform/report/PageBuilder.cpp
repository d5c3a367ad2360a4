#include "PageBuilder.h"

#include "PagePainter.h"

#include <QDir>
#include <QFontMetricsF>

namespace report {

namespace {

// Measures in a device of 254 dpi, where one pixel is 0.1 mm, the unit PagePainter draws in.
const QImage& measureDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        return img;
    }();
    return device;
}

} // namespace

double wrappedTextHeight(const Element& e, const QString& text) {
    QImage& device = const_cast<QImage&>(measureDevice());
    const QFontMetricsF fm(deviceFont(e.font, device), &device);
    const QRectF r = fm.boundingRect(QRectF(0, 0, textBox(e).width(), 1e6), textFlags(e), text);
    return r.height() / 10;
}

PageBuilder::PageBuilder(const Layout& layout, QList<BufferGroup> groups, const QString& baseDir)
    : m_layout(layout), m_groups(std::move(groups)), m_baseDir(baseDir) {}

const FieldText& PageBuilder::fieldText(const Element& e) {
    auto it = m_texts.find(&e);
    if (it == m_texts.end())
        it = m_texts.insert(&e, FieldText(e.text));
    return *it;
}

const QSqlRecord* PageBuilder::currentHeader() const {
    if (m_groups.isEmpty())
        return nullptr;
    return &m_groups[std::clamp(m_next, 0, int(m_groups.size()) - 1)].header;
}

double PageBuilder::contentBottom() const {
    const Band* footer = m_layout.band(BandType::PageFooter);
    return m_layout.paper.pageHeight() - m_layout.paper.marginBottom - (footer ? footer->height : 0);
}

void PageBuilder::startPage() {
    m_page = PreparedPage();
    m_page.size = QSizeF(m_layout.paper.pageWidth(), m_layout.paper.pageHeight());
    m_pageHasGroup = false;
    m_y = m_layout.paper.marginTop;
    const FieldContext ctx{currentHeader(), nullptr, 0};
    if (m_next < 0) {
        if (const Band* title = m_layout.band(BandType::Title))
            emitBand(*title, bandHeight(*title, ctx), ctx);
    }
    if (const Band* header = m_layout.band(BandType::PageHeader))
        emitBand(*header, bandHeight(*header, ctx), ctx);
    m_bodyTop = m_y;
}

void PageBuilder::finishPage() {
    const Paper& paper = m_layout.paper;
    const FieldContext ctx{currentHeader(), nullptr, 0};
    if (const Band* footer = m_layout.band(BandType::PageFooter)) {
        if (!paper.roll)
            m_y = contentBottom();
        emitBand(*footer, footer->height, ctx);
    }
    if (paper.roll)
        m_page.size.setHeight(m_y + paper.marginBottom);
    m_pages.append(std::move(m_page));
}

double PageBuilder::bandHeight(const Band& band, const FieldContext& ctx) {
    double h = band.height;
    if (!band.stretch)
        return h;
    for (const Element& e : band.elements) {
        if (e.type != ElementType::Text || !e.wrap)
            continue;
        const QString text = fieldText(e).resolve(ctx, e.format);
        h = std::max(h, e.rect.y() + wrappedTextHeight(e, text) + (band.height - e.rect.bottom()));
    }
    return h;
}

void PageBuilder::placeBand(BandType type, const FieldContext& ctx) {
    const Band* band = m_layout.band(type);
    if (!band)
        return;
    const double h = bandHeight(*band, ctx);
    if (!m_layout.paper.roll && m_y + h > contentBottom() + 1e-6 && m_y > m_bodyTop) {
        finishPage();
        startPage();
    }
    emitBand(*band, h, ctx);
}

void PageBuilder::emitBand(const Band& band, double height, const FieldContext& ctx) {
    const double grow = height - band.height;
    const QPointF origin(m_layout.paper.marginLeft, m_y);
    FieldContext pageCtx = ctx;
    pageCtx.page = int(m_pages.size()) + 1;
    for (const Element& e : band.elements) {
        PageItem item{e, {}};
        item.element.rect.translate(origin);
        if (e.type == ElementType::Text) {
            item.element.text = fieldText(e).resolve(pageCtx, e.format);
            if (e.wrap)
                item.element.rect.setHeight(e.rect.height() + grow);
        } else if (e.type == ElementType::Picture) {
            item.image = picture(e, pageCtx);
            if (item.image.isNull())
                continue;
        }
        m_page.items.append(std::move(item));
    }
    m_y += height;
}

QImage PageBuilder::picture(const Element& e, const FieldContext& ctx) {
    if (!e.field.isEmpty())
        return QImage::fromData(FieldText::value(e.field, ctx).toByteArray());
    if (e.file.isEmpty())
        return {};
    auto it = m_files.find(e.file);
    if (it == m_files.end())
        it = m_files.insert(e.file, QImage(QDir(m_baseDir).filePath(e.file)));
    return *it;
}

bool PageBuilder::step(int bands) {
    if (m_done)
        return false;
    if (m_next < 0) {
        startPage(); // with the title
        m_next = 0;
    }
    for (int n = 0; n < bands && m_next < m_groups.size(); ++n)
        placeNext();
    if (m_next < m_groups.size())
        return true;
    placeBand(BandType::Summary, FieldContext{currentHeader(), nullptr, 0});
    finishPage();
    m_done = true;
    return false;
}

void PageBuilder::placeNext() {
    const BufferGroup& g = m_groups[m_next];
    FieldContext ctx{&g.header, nullptr, 0};
    if (m_line < 0) {
        const Band* groupHeader = m_layout.band(BandType::GroupHeader);
        if (groupHeader && groupHeader->newPage && m_pageHasGroup) {
            finishPage();
            startPage();
        }
        placeBand(BandType::GroupHeader, ctx);
        m_line = 0;
    } else if (m_line < g.lines.size()) {
        ctx.line = &g.lines[m_line++];
        placeBand(BandType::Detail, ctx);
    } else {
        ctx.line = g.lines.isEmpty() ? nullptr : &g.lines.last();
        placeBand(BandType::GroupFooter, ctx);
        m_pageHasGroup = true;
        ++m_next;
        m_line = -1;
    }
}

void PageBuilder::buildAll() {
    while (step(1000)) {
    }
}

} // namespace report
