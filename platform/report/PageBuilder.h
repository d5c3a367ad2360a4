// Lays the bands out on pages from the buffer rows, one group at a time so a preview can show early pages.
#pragma once

#include "BufferData.h"
#include "FieldText.h"
#include "PreparedPage.h"

#include <QHash>

namespace report {

class PageBuilder {
public:
    // baseDir resolves relative picture files.
    PageBuilder(const Layout& layout, QList<BufferGroup> groups, const QString& baseDir);

    // Lays out up to the given number of bands (the title first, the summary last); false once done.
    bool step(int bands);
    bool done() const { return m_done; }
    void buildAll();
    // Finished pages; the page being filled joins them when it is full or the build ends.
    const QList<PreparedPage>& pages() const { return m_pages; }
    QList<PreparedPage> takePages() { return std::move(m_pages); }

private:
    void placeNext(); // the next group header, line or group footer
    void startPage();
    void finishPage();
    void placeBand(BandType type, const FieldContext& ctx);
    void emitBand(const Band& band, double height, const FieldContext& ctx);
    double bandHeight(const Band& band, const FieldContext& ctx);
    double contentBottom() const;
    // The header row of the group being laid out (page headers and footers read it).
    const QSqlRecord* currentHeader() const;
    QImage picture(const Element& e, const FieldContext& ctx);
    const FieldText& fieldText(const Element& e);

    Layout m_layout;
    QList<BufferGroup> m_groups;
    QString m_baseDir;
    QHash<const Element*, FieldText> m_texts;
    QHash<QString, QImage> m_files;
    QList<PreparedPage> m_pages;
    PreparedPage m_page;
    bool m_pageHasGroup = false;
    double m_y = 0;
    double m_bodyTop = 0; // below the title and page header
    int m_next = -1;      // group being laid out; -1 before the title, m_groups.size() for the summary
    int m_line = -1;      // line of that group; -1 for its header, lines.size() for its footer
    bool m_done = false;
};

// Height in mm that a wrapped text needs in the given width.
double wrappedTextHeight(const Element& e, const QString& text);

} // namespace report
