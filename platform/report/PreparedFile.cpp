/*
 * Saves prepared pages to a binary file and reads them back through QDataStream: a header of magic
 * number, format version and page count, then for each page its size and item count, then each
 * item's element and image. The two stream operators for Element must keep the same field order,
 * since nothing in the data marks where one field ends. Loading builds the pages aside and hands
 * them over only when the whole file read without a stream error.
 */
#include "PreparedFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {

namespace {

constexpr quint32 Magic = 0x4d525050; // "MRPP"
constexpr quint16 FileVersion = 1;

QDataStream& operator<<(QDataStream& out, const Element& e) {
    return out << int(e.type) << e.rect << e.text << e.font.family << e.font.size << e.font.bold
               << int(e.align) << e.wrap << e.shrink << e.hideEmpty << e.format << e.frame << e.lineWidth
               << e.field << e.file;
}

QDataStream& operator>>(QDataStream& in, Element& e) {
    int type = 0, align = 0;
    in >> type >> e.rect >> e.text >> e.font.family >> e.font.size >> e.font.bold >> align >> e.wrap >>
        e.shrink >> e.hideEmpty >> e.format >> e.frame >> e.lineWidth >> e.field >> e.file;
    // Out-of-range enum values are clamped rather than cast as they are: a stored type of 9
    // becomes Picture, a negative align becomes the first alignment.
    e.type = ElementType(std::clamp(type, 0, int(ElementType::Picture)));
    e.align = Align(std::clamp(align, 0, int(Align::Right)));
    return in;
}

} // namespace

bool savePreparedPages(const QString& path, const QList<PreparedPage>& pages) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << FileVersion << qint32(pages.size());
    for (const PreparedPage& page : pages) {
        out << page.size << qint32(page.items.size());
        for (const PageItem& item : page.items)
            out << item.element << item.image;
    }
    // QSaveFile writes to a temporary file, and commit replaces the target only after every write
    // succeeded, so a failed save leaves any earlier file as it was.
    return out.status() == QDataStream::Ok && file.commit();
}

bool loadPreparedPages(const QString& path, QList<PreparedPage>& pages) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (magic != Magic || version > FileVersion || count < 0)
        return false;
    QList<PreparedPage> result;
    // Both loops also stop at the first stream error, so a truncated file or a huge count in a
    // damaged header ends early; the status check after the loops then returns false.
    for (qint32 p = 0; p < count && in.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        qint32 items = 0;
        in >> page.size >> items;
        for (qint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i) {
            PageItem item;
            in >> item.element >> item.image;
            page.items.append(std::move(item));
        }
        result.append(std::move(page));
    }
    if (in.status() != QDataStream::Ok)
        return false;
    pages = std::move(result);
    return true;
}

} // namespace report
