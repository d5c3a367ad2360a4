#include "PageBuilder.h"

#include "PagePainter.h"
#include "Picture.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImageReader>
#include <algorithm>
#include <map>

namespace report {

namespace {

constexpr double Epsilon = 1e-6;
// Smaller print cannot be read on paper: a shrinking text wraps instead.
constexpr double MinShrinkSize = 6; // points

} // namespace

// Text sizes in 0.1 mm, the unit PagePainter draws in, with one metrics object per font.
class TextMeasure {
public:
    TextMeasure() : m_device(1, 1, QImage::Format_RGB32) {
        m_device.setDotsPerMeterX(10000); // 254 dpi: one pixel is 0.1 mm
        m_device.setDotsPerMeterY(10000);
    }

    // Height in mm that the text needs in the element's width.
    double wrappedHeight(const Element& e, const QString& text) {
        const QRectF r =
            metrics(e.font).boundingRect(QRectF(0, 0, textBox(e).width(), 1e6), textFlags(e), text);
        return r.height() / 10 + (e.frame ? 2 * FramePadding : 0); // framed lines keep clear of the frame
    }

    // The font size at which the text fits the element's width on one line.
    double fittingSize(const Element& e, const QString& text) {
        const double width = metrics(e.font).horizontalAdvance(text);
        const double room = textBox(e).width();
        if (width <= room)
            return e.font.size;
        return std::floor(e.font.size * room / width * 0.97 * 10) / 10; // margin for rounded glyph sizes
    }

private:
    const QFontMetricsF& metrics(const Font& font) {
        const auto key = std::make_tuple(font.family, font.size, font.bold);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.emplace(key, QFontMetricsF(deviceFont(font, m_device), &m_device)).first;
        return it->second;
    }

    QImage m_device;
    std::map<std::tuple<QString, double, bool>, QFontMetricsF> m_metrics;
};

PageBuilder::PageBuilder(const Layout& layout, QList<BufferGroup> groups, const QString& baseDir)
    : m_layout(layout), m_groups(std::move(groups)), m_baseDir(baseDir),
      m_measure(std::make_unique<TextMeasure>()) {}

PageBuilder::~PageBuilder() = default;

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

FieldContext PageBuilder::pageContext(FieldContext ctx) const {
    ctx.page = int(m_pages.size()) + 1;
    return ctx;
}

double PageBuilder::contentBottom() const {
    const Band* footer = m_layout.band(BandType::PageFooter);
    return m_layout.paper.pageHeight() - m_layout.paper.marginBottom - (footer ? footer->height : 0);
}

bool PageBuilder::fits(double height) const {
    return m_layout.paper.roll || m_y + height <= contentBottom() + Epsilon || m_y <= m_bodyTop + Epsilon;
}

void PageBuilder::startPage() {
    m_page = PreparedPage();
    m_page.size = QSizeF(m_layout.paper.pageWidth(), m_layout.paper.pageHeight());
    m_pageHasGroup = false;
    m_lastRowItem = -1;
    m_y = m_layout.paper.marginTop;
    const FieldContext ctx = pageContext({currentHeader(), nullptr, 0});
    if (m_next < 0) {
        if (const Band* title = m_layout.band(BandType::Title))
            append(arrange(*title, ctx));
    }
    if (const Band* header = m_layout.band(BandType::PageHeader))
        append(arrange(*header, ctx));
    m_bodyTop = m_y;
}

void PageBuilder::finishPage() {
    const Paper& paper = m_layout.paper;
    if (const Band* footer = m_layout.band(BandType::PageFooter)) {
        if (!paper.roll)
            m_y = contentBottom();
        append(arrange(*footer, pageContext({currentHeader(), nullptr, 0})));
    }
    if (paper.roll)
        m_page.size.setHeight(m_y + paper.marginBottom);
    m_pages.append(std::move(m_page));
}

// A text too wide for its cell is printed smaller; one that would become too small to read keeps its
// size and wraps (anywhere, as goods codes have no spaces) when its band can grow to the height it needs.
void PageBuilder::fitOrWrap(Element& e, bool bandStretches, double& need) {
    const double size = m_measure->fittingSize(e, e.text);
    if (size >= e.font.size || size >= MinShrinkSize || !bandStretches) {
        e.font.size = size;
        return;
    }
    e.wrap = true;
    need = std::max(need, m_measure->wrappedHeight(e, e.text));
}

// Fills in the band's fields and lays its elements out: the elements of one row grow together to the
// tallest wrapped text among them (rows below move down), and with the band's shrink on, the height
// that only hidden elements took is taken out.
PageBuilder::PlacedBand PageBuilder::arrange(const Band& band, const FieldContext& ctx) {
    struct Piece {
        PageItem item;
        double need; // height the content needs
        bool visible;
    };
    QList<Piece> pieces;
    pieces.reserve(band.elements.size());
    for (const Element& e : band.elements) {
        Piece piece{{e, {}}, e.rect.height(), true};
        if (e.type == ElementType::Text) {
            const FieldText& text = fieldText(e);
            QString& resolved = piece.item.element.text;
            resolved = text.resolve(ctx, e.format);
            piece.visible = !(e.hideEmpty && text.fieldsEmpty(ctx));
            if (e.wrap && band.stretch)
                piece.need = std::max(piece.need, m_measure->wrappedHeight(e, resolved));
            else if (e.shrink && !e.wrap)
                fitOrWrap(piece.item.element, band.stretch, piece.need);
        } else if (e.type == ElementType::Picture) {
            piece.item.image = picture(e, ctx);
            piece.visible = !piece.item.image.isNull();
        }
        pieces.append(std::move(piece));
    }

    // Rows: visible elements whose heights overlap; each grows at its bottom.
    struct Row {
        double top, bottom, grow = 0;
    };
    QList<const Piece*> byTop;
    for (const Piece& p : pieces)
        if (p.visible)
            byTop.append(&p);
    std::sort(byTop.begin(), byTop.end(), [](const Piece* a, const Piece* b) {
        return a->item.element.rect.top() < b->item.element.rect.top();
    });
    QList<Row> rows;
    for (const Piece* p : byTop) {
        const QRectF& r = p->item.element.rect;
        if (rows.isEmpty() || r.top() >= rows.last().bottom - Epsilon)
            rows.append({r.top(), r.bottom()});
        else
            rows.last().bottom = std::max(rows.last().bottom, r.bottom());
    }
    if (band.stretch) {
        for (const Piece* p : byTop) {
            const QRectF& r = p->item.element.rect;
            // the last row starting at or above the element is the one holding it
            Row& row = *std::find_if(rows.rbegin(), rows.rend(),
                                     [&](const Row& w) { return w.top <= r.top() + Epsilon; });
            row.grow = std::max(row.grow, r.top() + p->need - row.bottom);
        }
    }

    // Stretches of the band that only hidden elements take.
    QList<std::pair<double, double>> removed;
    if (band.shrink) {
        QList<double> edges;
        for (const Piece& p : pieces)
            edges << p.item.element.rect.top() << p.item.element.rect.bottom();
        std::sort(edges.begin(), edges.end());
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const double a = edges[i], b = edges[i + 1];
            if (b - a < Epsilon)
                continue;
            bool hidden = false, shown = false;
            for (const Piece& p : pieces) {
                const QRectF& r = p.item.element.rect;
                if (!p.visible && r.top() <= a + Epsilon && r.bottom() >= b - Epsilon)
                    hidden = true;
                if (p.visible && r.top() < b - Epsilon && r.bottom() > a + Epsilon)
                    shown = true;
            }
            if (hidden && !shown)
                removed.append({a, b});
        }
    }

    const auto moved = [&](double y) {
        double out = y;
        for (const Row& row : rows)
            if (row.bottom <= y + Epsilon)
                out += row.grow;
        for (const auto& [a, b] : removed)
            if (b <= y + Epsilon)
                out -= b - a;
        return out;
    };
    PlacedBand placed;
    placed.height = moved(band.height);
    for (Piece& p : pieces) {
        if (!p.visible)
            continue;
        QRectF& r = p.item.element.rect;
        const double top = moved(r.top());
        r = QRectF(r.left(), top, r.width(), std::max(moved(r.bottom()) - top, std::max(p.need, r.height())));
        placed.height = std::max(placed.height, r.bottom());
        placed.items.append(std::move(p.item));
    }
    return placed;
}

void PageBuilder::append(PlacedBand band) {
    const QPointF origin(m_layout.paper.marginLeft, m_y);
    for (PageItem& item : band.items) {
        item.element.rect.translate(origin);
        m_page.items.append(std::move(item));
    }
    m_y += band.height;
}

void PageBuilder::placeBand(BandType type, const FieldContext& ctx) {
    const Band* band = m_layout.band(type);
    if (!band)
        return;
    PlacedBand placed = arrange(*band, pageContext(ctx));
    if (!fits(placed.height)) {
        if (type == BandType::GroupFooter || type == BandType::Summary)
            keepLastRowWithNextBand();
        else {
            finishPage();
            startPage();
        }
        placed = arrange(*band, pageContext(ctx));
    }
    if (type == BandType::Detail) {
        m_lastRowItem = m_page.items.size();
        m_lastRowTop = m_y;
    }
    append(std::move(placed));
}

// Starts a page and carries the page's last detail row over, so a footer or summary never stands on a
// page without rows.
void PageBuilder::keepLastRowWithNextBand() {
    QList<PageItem> row;
    double rowHeight = 0;
    if (m_lastRowItem >= 0 && m_lastRowTop > m_bodyTop + Epsilon) { // a page keeps at least one row
        row = m_page.items.mid(m_lastRowItem);
        m_page.items.resize(m_lastRowItem);
        rowHeight = m_y - m_lastRowTop;
        m_y = m_lastRowTop;
    }
    const double oldTop = m_lastRowTop;
    finishPage();
    startPage();
    if (row.isEmpty())
        return;
    m_lastRowItem = m_page.items.size();
    m_lastRowTop = m_y;
    for (PageItem& item : row) {
        item.element.rect.translate(0, m_y - oldTop);
        m_page.items.append(std::move(item));
    }
    m_y += rowHeight;
}

// Pictures go onto the page at print resolution, so a photo does not swell the print job.
QImage PageBuilder::picture(const Element& e, const FieldContext& ctx) {
    if (!e.field.isEmpty()) {
        QByteArray data = FieldText::value(e.field, ctx).toByteArray();
        if (data.isEmpty())
            return {};
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        const QImage image = readPictureForBox(reader, e.rect.size());
        m_pictureMissing |= image.isNull();
        return image;
    }
    if (e.file.isEmpty())
        return {};
    const QString key = QStringLiteral("%1|%2x%3").arg(e.file).arg(e.rect.width()).arg(e.rect.height());
    auto it = m_files.find(key);
    if (it == m_files.end()) {
        QImageReader reader(QDir(m_baseDir).filePath(e.file));
        it = m_files.insert(key, readPictureForBox(reader, e.rect.size()));
        m_pictureMissing |= it->isNull();
    }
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
    const QString count = QString::number(m_pages.size());
    for (PreparedPage& page : m_pages)
        for (PageItem& item : page.items)
            if (item.element.text.contains(PageCountMark))
                item.element.text.replace(PageCountMark, count);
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
