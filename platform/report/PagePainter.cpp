/*
 * Turns prepared pages into QPainter calls. paintPage scales the painter so that one unit is 0.1
 * mm, then draws each item's text and frame, line, rectangle or picture from its millimetre
 * rectangle converted by units. deviceFont, textFlags and textBox are also used by the page
 * builder's measuring, so text is wrapped and placed as it was measured. The printing face is
 * registered once, on the first font request, unless addPrintingFonts already found one.
 */
#include "PagePainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

constexpr double UnitsPerMm = 10; // painting unit: 0.1 mm

QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm,
                  mm.height() * UnitsPerMm);
}

// The width is converted to painting units, so a 0.2 mm line becomes 2 units; flat caps end a line
// at its end points instead of running past frame corners.
QPen pen(double widthMm) {
    QPen p(Qt::black, widthMm * UnitsPerMm);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void paintText(QPainter& p, const PageItem& item) {
    const Element& e = item.element;
    const QRectF r = units(e.rect);
    if (!e.text.isEmpty()) {
        p.setFont(deviceFont(e.font, *p.device()));
        p.setPen(Qt::black);
        QString text = e.text;
        text.replace(PageCountMark, QStringLiteral("…")); // not known while the pages are being built
        p.drawText(textBox(e), textFlags(e), text);
    }
    if (!e.frame)
        return;
    p.setPen(pen(e.lineWidth));
    if (e.frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (e.frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (e.frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (e.frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The picture is scaled to fit the box with its aspect kept and centred: a 400x200 picture in a
// 300x300 box is drawn 300x150, with 75 units free above and below.
void paintPicture(QPainter& p, const PageItem& item) {
    const QRectF box = units(item.element.rect);
    QSizeF size = item.image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(box.center());
    p.drawImage(target, item.image);
}

const QString DefaultFamily = QStringLiteral("Noto Sans CJK SC");

// A function-local static exists before its first use; addPrintingFonts fills it and
// printingFamily reads it.
QString& printingFamilyName() {
    static QString name;
    return name;
}

// The program's copy of the default face, whose PDF text extracts to the characters printed; empty when
// it is missing.
const QString& printingFamily() {
    // The static initialiser runs only once per process. It loads the fonts folder only when no
    // face was registered before, for example by an earlier explicit addPrintingFonts call.
    static const bool loaded = [] {
        if (printingFamilyName().isEmpty())
            addPrintingFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
        return true;
    }();
    Q_UNUSED(loaded);
    return printingFamilyName();
}

} // namespace

bool addPrintingFonts(const QString& folder) {
    const QDir dir(folder);
    // The first registered file's first family becomes the printing family; later files are still
    // registered but keep that name. The result is true also when a family was found by an earlier
    // call.
    for (const QString& file : dir.entryList({QStringLiteral("ReportSans*.otf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id >= 0 && printingFamilyName().isEmpty())
            printingFamilyName() = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return !printingFamilyName().isEmpty();
}

QRectF textBox(const Element& e) {
    // framed texts keep clear of their frame lines
    const double pad = e.frame ? FramePadding * UnitsPerMm : 0;
    return units(e.rect).adjusted(pad, 0, -pad, 0);
}

QFont deviceFont(const Font& font, const QPaintDevice& device) {
    QFont f;
    QStringList families{font.family, DefaultFamily, QStringLiteral("Noto Serif CJK SC")};
    if (!printingFamily().isEmpty())
        families.replaceInStrings(DefaultFamily, printingFamily());
    f.setFamilies(families);
    // The painter is scaled to 0.1 mm units, so the size is given in those units' points.
    f.setPointSizeF(font.size * 254.0 / device.logicalDpiY());
    f.setBold(font.bold);
    // Plain glyphs keep every character findable in PDF output (shaped Latin runs lose their text).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

int textFlags(const Element& e) {
    int flags = Qt::AlignVCenter;
    switch (e.align) {
    case Align::Left:
        flags |= Qt::AlignLeft;
        break;
    case Align::Center:
        flags |= Qt::AlignHCenter;
        break;
    case Align::Right:
        flags |= Qt::AlignRight;
        break;
    }
    // A shrinking text wraps only when it would grow too small to read, and then anywhere: codes have
    // no spaces.
    if (e.wrap)
        flags |= e.shrink ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    return flags;
}

void paintPage(QPainter& painter, const PreparedPage& page) {
    // Saving and restoring keeps the scale and render hints from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPaintDevice& d = *painter.device();
    // On a 96 dpi screen one unit is 96 / 254 = 0.378 pixel, so a 210 mm width (2100 units) covers
    // about 794 pixels.
    painter.scale(d.logicalDpiX() / 254.0, d.logicalDpiY() / 254.0);
    for (const PageItem& item : page.items) {
        const Element& e = item.element;
        switch (e.type) {
        case ElementType::Text:
            paintText(painter, item);
            break;
        case ElementType::Line:
            painter.setPen(pen(e.lineWidth));
            painter.drawLine(units(e.rect).topLeft(), units(e.rect).bottomRight());
            break;
        case ElementType::Rect:
            painter.setPen(pen(e.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(units(e.rect));
            break;
        case ElementType::Picture:
            paintPicture(painter, item);
            break;
        }
    }
    painter.restore();
}

QImage pageImage(const PreparedPage& page, double dpi) {
    // An A4 width of 210 mm at 150 dpi gives 210 / 25.4 * 150 = 1240.2, rounded to 1240 pixels.
    const QSize px(qRound(page.size.width() / 25.4 * dpi), qRound(page.size.height() / 25.4 * dpi));
    QImage img(px, QImage::Format_RGB32);
    // paintPage scales by the device's logical dpi, so the picture must report the requested dpi:
    // 150 dpi is 5906 dots per metre.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page);
    return img;
}

} // namespace report
