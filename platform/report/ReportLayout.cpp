/*
 * Converts a report Layout to and from indented JSON text and reads or writes it as a file.
 * layoutToJson walks the paper, then each band and its elements, leaving out most values that
 * match the struct defaults. layoutFromJson checks the format tag and version, builds a fresh
 * Layout, and copies it to the caller only when every band and element parsed. Band, element type
 * and alignment names come from fixed lists indexed by enum value, so each list must keep its
 * enum's order.
 */
#include "ReportLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace report {

namespace {

// The reader requires this exact value under the root "format" key; any other value makes the file
// "not a layout".
const char* const FormatTag = "mr-report-layout";

// Indexed by int(BandType), so the order must match BandType; these names are what a file stores.
const QStringList& bandNames() {
    static const QStringList names = {"title",       "pageHeader", "groupHeader", "detail",
                                      "groupFooter", "pageFooter", "summary"};
    return names;
}

// Indexed by int(ElementType); a new element type needs its name at the same position.
const QStringList& typeNames() {
    static const QStringList names = {"text", "line", "rect", "picture"};
    return names;
}

// Indexed by int(Align); on reading, an unknown name falls back to the first entry.
const QStringList& alignNames() {
    static const QStringList names = {"left", "center", "right"};
    return names;
}

// Writes the set sides as letters in the fixed order L, T, R, B; for example FrameLeft|FrameBottom
// (9) gives "LB".
QString frameText(int frame) {
    QString s;
    if (frame & FrameLeft)
        s += 'L';
    if (frame & FrameTop)
        s += 'T';
    if (frame & FrameRight)
        s += 'R';
    if (frame & FrameBottom)
        s += 'B';
    return s;
}

// Letter order and repeats do not matter and other characters are ignored, so "BL" also gives 9.
int frameFlags(const QString& s) {
    int f = 0;
    if (s.contains('L'))
        f |= FrameLeft;
    if (s.contains('T'))
        f |= FrameTop;
    if (s.contains('R'))
        f |= FrameRight;
    if (s.contains('B'))
        f |= FrameBottom;
    return f;
}

// Values equal to the defaults are left out, so a layout file says only what it sets.
QJsonObject elementToJson(const Element& e) {
    const Element d;
    QJsonObject o;
    o["type"] = typeNames().at(int(e.type));
    o["x"] = e.rect.x();
    o["y"] = e.rect.y();
    o["w"] = e.rect.width();
    o["h"] = e.rect.height();
    // Writes the key only when the value differs from its default; type and the four rect keys are
    // always written.
    const auto put = [&o](const char* key, const auto& value, const auto& fallback) {
        if (value != fallback)
            o[key] = value;
    };
    if (e.type == ElementType::Text) {
        put("text", e.text, d.text);
        QJsonObject font;
        if (e.font.family != d.font.family)
            font["family"] = e.font.family;
        if (e.font.size != d.font.size)
            font["size"] = e.font.size;
        if (e.font.bold)
            font["bold"] = true;
        if (!font.isEmpty())
            o["font"] = font;
        put("align", alignNames().at(int(e.align)), alignNames().at(int(d.align)));
        put("wrap", e.wrap, d.wrap);
        put("shrink", e.shrink, d.shrink);
        put("format", e.format, d.format);
        put("frame", frameText(e.frame), frameText(d.frame));
    }
    // Pictures store field and file instead of a line width; for texts the line width applies to
    // the frame.
    if (e.type != ElementType::Picture)
        put("lineWidth", e.lineWidth, d.lineWidth);
    else {
        put("field", e.field, d.field);
        put("file", e.file, d.file);
    }
    put("hideEmpty", e.hideEmpty, d.hideEmpty);
    return o;
}

bool elementFromJson(const QJsonObject& o, Element& e, QString* error) {
    // A missing or unknown type gives -1, which fails this element and, through the caller, the
    // whole load.
    const int type = typeNames().indexOf(o["type"].toString());
    if (type < 0) {
        if (error)
            *error = QStringLiteral("未知的元素类型: %1").arg(o["type"].toString());
        return false;
    }
    const Element defaults;
    e.type = ElementType(type);
    // Missing coordinates read as 0.
    e.rect = QRectF(o["x"].toDouble(), o["y"].toDouble(), o["w"].toDouble(), o["h"].toDouble());
    e.text = o["text"].toString();
    const QJsonObject font = o["font"].toObject();
    // Omitted font keys fall back to Element's defaults, matching what the writer leaves out;
    // omitted flags and strings read as false or empty, which are also the defaults.
    e.font.family = font["family"].toString(defaults.font.family);
    e.font.size = font["size"].toDouble(defaults.font.size);
    e.font.bold = font["bold"].toBool();
    // A missing or unknown name gives -1, clamped to 0, which is Align::Left.
    e.align = Align(std::max<qsizetype>(0, alignNames().indexOf(o["align"].toString())));
    e.wrap = o["wrap"].toBool();
    e.shrink = o["shrink"].toBool();
    e.hideEmpty = o["hideEmpty"].toBool();
    e.format = o["format"].toString();
    e.frame = frameFlags(o["frame"].toString());
    e.lineWidth = o["lineWidth"].toDouble(defaults.lineWidth);
    e.field = o["field"].toString();
    e.file = o["file"].toString();
    return true;
}

} // namespace

// Linear search; returns the first band of the type, or nullptr when there is none.
const Band* Layout::band(BandType type) const {
    for (const Band& b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

// Stops at the first band whose type is not before the requested one, which keeps the list sorted;
// for example, with Title and Detail, PageHeader is inserted before Detail. The returned reference
// points into the list and may be invalidated by a later insert.
Band& Layout::ensureBand(BandType type) {
    auto it = std::find_if(bands.begin(), bands.end(), [type](const Band& b) { return b.type >= type; });
    if (it != bands.end() && it->type == type)
        return *it;
    Band b;
    b.type = type;
    return *bands.insert(it, b);
}

// Indexed by int(BandType), in the same order as bandNames.
QString bandTitle(BandType type) {
    static const QStringList titles = {"报表标题", "页眉", "分组页头", "明细",
                                       "分组页脚", "页脚", "报表合计"};
    return titles.at(int(type));
}

QByteArray layoutToJson(const Layout& layout) {
    const Paper& p = layout.paper;
    const Paper d;
    // Width and height are always written; roll and landscape are written only when set.
    QJsonObject paper{{"width", p.width}, {"height", p.height}};
    if (p.roll)
        paper["roll"] = true;
    if (p.landscape)
        paper["orientation"] = "landscape";
    QJsonObject margins;
    const auto margin = [&margins](const char* key, double value, double fallback) {
        if (value != fallback)
            margins[key] = value;
    };
    margin("left", p.marginLeft, d.marginLeft);
    margin("top", p.marginTop, d.marginTop);
    margin("right", p.marginRight, d.marginRight);
    margin("bottom", p.marginBottom, d.marginBottom);
    // Only margins that differ from a default Paper are written, and the object is dropped when
    // none do.
    if (!margins.isEmpty())
        paper["margins"] = margins;
    QJsonArray bands;
    for (const Band& b : layout.bands) {
        QJsonArray elements;
        for (const Element& e : b.elements)
            elements.append(elementToJson(e));
        // Height and the elements array are always written, even for an empty band; flags are
        // written only when true.
        QJsonObject band{{"type", bandNames().at(int(b.type))}, {"height", b.height}, {"elements", elements}};
        if (b.stretch)
            band["stretch"] = true;
        if (b.shrink)
            band["shrink"] = true;
        if (b.newPage)
            band["newPage"] = true;
        bands.append(band);
    }
    QJsonObject root{{"format", FormatTag}, {"version", LayoutVersion}, {"paper", paper}, {"bands", bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool layoutFromJson(const QByteArray& json, Layout& layout, QString* error) {
    QJsonParseError parseError;
    // On a parse error the document is null and its object is empty, so the format check below
    // rejects it.
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    const QJsonObject root = doc.object();
    if (doc.isNull() || root["format"].toString() != FormatTag) {
        if (error)
            *error = QStringLiteral("不是报表模板文件");
        return false;
    }
    // Only newer versions are refused; a missing version reads as 0 and is accepted.
    if (root["version"].toInt() > LayoutVersion) {
        if (error)
            *error = QStringLiteral("报表模板版本 %1 过新").arg(root["version"].toInt());
        return false;
    }
    // Parsing into a local Layout leaves the caller's layout untouched on any failure, and a
    // default Paper supplies the fallbacks.
    Layout result;
    const QJsonObject paper = root["paper"].toObject();
    const QJsonObject margins = paper["margins"].toObject();
    Paper& p = result.paper;
    p.width = paper["width"].toDouble(p.width);
    p.height = paper["height"].toDouble(p.height);
    p.roll = paper["roll"].toBool();
    p.landscape = paper["orientation"].toString() == "landscape";
    p.marginLeft = margins["left"].toDouble(p.marginLeft);
    p.marginTop = margins["top"].toDouble(p.marginTop);
    p.marginRight = margins["right"].toDouble(p.marginRight);
    p.marginBottom = margins["bottom"].toDouble(p.marginBottom);
    for (const QJsonValue& v : root["bands"].toArray()) {
        const QJsonObject o = v.toObject();
        const int type = bandNames().indexOf(o["type"].toString());
        // Rejects an unknown band name and a second band of a type already read.
        if (type < 0 || result.band(BandType(type))) {
            if (error)
                *error = QStringLiteral("报表模板的区域有误: %1").arg(o["type"].toString());
            return false;
        }
        // Because ensureBand inserts in BandType order, bands listed out of order in the file end
        // up sorted.
        Band& b = result.ensureBand(BandType(type));
        b.height = o["height"].toDouble(b.height);
        b.stretch = o["stretch"].toBool();
        b.shrink = o["shrink"].toBool();
        b.newPage = o["newPage"].toBool();
        for (const QJsonValue& ev : o["elements"].toArray()) {
            Element e;
            // elementFromJson has already set the error; everything parsed so far is discarded
            // with result.
            if (!elementFromJson(ev.toObject(), e, error))
                return false;
            b.elements.append(e);
        }
    }
    layout = result;
    return true;
}

bool loadLayout(const QString& path, Layout& layout, QString* error) {
    QFile f(path);
    // Reports the file error and leaves layout unchanged.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return layoutFromJson(f.readAll(), layout, error);
}

bool saveLayout(const QString& path, const Layout& layout) {
    // QSaveFile replaces the target only on commit, so a failed write keeps the previous file; the
    // caller learns only true or false.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(layoutToJson(layout));
    return f.commit();
}

} // namespace report
