// A report layout: paper, bands and their elements, kept as a versioned JSON text file.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace report {

struct Paper {
    double width = 210;  // mm
    double height = 297; // mm; ignored on a roll
    bool roll = false;   // a continuous roll: each page is as long as its content
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    // The sheet as printed, after the orientation.
    double pageWidth() const { return landscape && !roll ? height : width; }
    double pageHeight() const { return landscape && !roll ? width : height; }
    bool operator==(const Paper&) const = default;
};

struct Font {
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 9; // points
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class ElementType { Text, Line, Rect, Picture };
enum class Align { Left, Center, Right };

// Frame sides drawn around a text.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

struct Element {
    ElementType type = ElementType::Text;
    QRectF rect;  // mm, relative to the band's top left; a line runs from topLeft to bottomRight
    QString text; // fixed text with field references such as [tb_khb.gsmc]
    Font font;
    Align align = Align::Left;
    bool wrap = false;
    bool shrink = false;    // a text too wide for one line is printed smaller (when not wrapped), down to
                            // a legible size; below it the text wraps where the band can grow
    bool hideEmpty = false; // not printed when every field it names is empty
    QString format;         // number format such as "0.00"; empty keeps the value's text
    int frame = 0;          // FrameSide flags
    double lineWidth = 0.2; // mm, for frames, lines and rectangles
    QString field;          // picture: a BLOB field such as tb_khb.tp
    QString file;           // picture: a file, relative to the program folder
    bool operator==(const Element&) const = default;
};

// Bands in the order they are printed.
enum class BandType { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };
constexpr int BandTypeCount = 7;

struct Band {
    BandType type = BandType::Detail;
    double height = 5;    // mm
    bool stretch = false; // grows to fit wrapped texts
    bool shrink = false;  // gives up the height that only hidden elements take
    bool newPage = false; // group header: every group starts a page of its own
    QList<Element> elements;
    bool operator==(const Band&) const = default;
};

struct Layout {
    Paper paper;
    QList<Band> bands; // at most one per type, in BandType order

    const Band* band(BandType type) const;
    Band& ensureBand(BandType type);
    bool operator==(const Layout&) const = default;
};

constexpr int LayoutVersion = 1;

// Reads a layout file. Returns false, leaving layout untouched, when the file is missing or not a layout.
bool loadLayout(const QString& path, Layout& layout, QString* error = nullptr);
// Writes the layout file (UTF-8 JSON). Returns false when the file cannot be written.
bool saveLayout(const QString& path, const Layout& layout);

QByteArray layoutToJson(const Layout& layout);
bool layoutFromJson(const QByteArray& json, Layout& layout, QString* error = nullptr);

QString bandTitle(BandType type); // the designer's name of a band

} // namespace report
