// Lays the bands out on pages from the buffer rows, one group at a time so a preview can show early pages.
#pragma once

#include "BufferData.h"
#include "FieldText.h"
#include "PreparedPage.h"

#include <QHash>

namespace report {

class TextMeasure;

class PageBuilder {
public:
    // baseDir resolves relative picture files.
    PageBuilder(const Layout& layout, QList<BufferGroup> groups, const QString& baseDir);
    ~PageBuilder();

    // Lays out up to the given number of bands (the title first, the summary last); false once done.
    bool step(int bands);
    bool done() const { return m_done; }
    void buildAll();
    // Finished pages; the page being filled joins them when it is full or the build ends.
    const QList<PreparedPage>& pages() const { return m_pages; }
    QList<PreparedPage> takePages() { return std::move(m_pages); }
    // A picture was asked for but could not be read; the pages were laid out without it.
    bool pictureMissing() const { return m_pictureMissing; }

private:
    // A band with its fields filled in, its rows grown and its empty rows removed, at the band's origin.
    struct PlacedBand {
        double height = 0;
        QList<PageItem> items;
    };

    void placeNext(); // the next group header, line or group footer
    void startPage();
    void finishPage();
    void placeBand(BandType type, const FieldContext& ctx);
    PlacedBand arrange(const Band& band, const FieldContext& ctx);
    void fitOrWrap(Element& e, bool bandStretches, double& need);
    void append(PlacedBand band);
    bool fits(double height) const;
    double contentBottom() const;
    void keepLastRowWithNextBand();
    // The header row of the group being laid out (page headers and footers read it).
    const QSqlRecord* currentHeader() const;
    QImage picture(const Element& e, const FieldContext& ctx);
    const FieldText& fieldText(const Element& e);
    FieldContext pageContext(FieldContext ctx) const;

    Layout m_layout;
    QList<BufferGroup> m_groups;
    QString m_baseDir;
    std::unique_ptr<TextMeasure> m_measure;
    QHash<const Element*, FieldText> m_texts;
    QHash<QString, QImage> m_files; // by file and box size
    QList<PreparedPage> m_pages;
    PreparedPage m_page;
    bool m_pageHasGroup = false;
    bool m_pictureMissing = false;
    double m_y = 0;
    double m_bodyTop = 0; // below the title and page header
    // Where the last detail row of the page starts: its first item and its top; -1 when none.
    qsizetype m_lastRowItem = -1;
    double m_lastRowTop = 0;
    int m_next = -1; // group being laid out; -1 before the title, m_groups.size() for the summary
    int m_line = -1; // line of that group; -1 for its header, lines.size() for its footer
    bool m_done = false;
};

} // namespace report
