#include "Picture.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <algorithm>
#include <cstring>

namespace report {

namespace {

// Enough for the largest picture taken at 4 bytes a pixel.
constexpr int PictureMemoryMb = 512;
static_assert(MaxPicturePixels * 4 <= qint64(PictureMemoryMb) * 1024 * 1024);
constexpr double A4LongSideMm = 297;

int pixelsFor(double mm) {
    return std::max(1, qRound(mm / 25.4 * PictureDpi));
}

// Walks the marker segments by their lengths (a thumbnail inside one has an end marker of its own) and
// the coded data after each scan header, where 0xFF is followed only by a stuffed zero or a restart
// marker, up to the end-of-image marker.
bool hasJpegEnd(const uchar* data, qint64 size) {
    qint64 at = 2;
    while (at + 1 < size) {
        const auto* ff = static_cast<const uchar*>(std::memchr(data + at, 0xFF, size_t(size - at - 1)));
        if (!ff)
            return false;
        at = ff - data;
        const uchar marker = data[at + 1];
        if (marker == 0xD9)
            return true;
        if (marker == 0xFF) // fill byte
            at += 1;
        else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            at += 2; // no length follows
        else if (at + 3 < size)
            at += 2 + ((data[at + 2] << 8) | data[at + 3]);
        else
            return false;
    }
    return false;
}

// A file as it was when decoded, by its path.
struct DecodedPicture {
    qint64 size = -1;
    QDateTime modified;
    QByteArray jpeg;
};

} // namespace

bool isTooLarge(QImageReader& reader) {
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels;
}

bool isCutJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (!data.startsWith("\xFF\xD8"))
        return false; // not a JPEG
    return !hasJpegEnd(reinterpret_cast<const uchar*>(data.constData()), data.size());
}

QImage readPicture(QImageReader& reader) {
    // Qt's default limit refuses the photos phones take today.
    if (QImageReader::allocationLimit() < PictureMemoryMb)
        QImageReader::setAllocationLimit(PictureMemoryMb);
    if (isTooLarge(reader))
        return {};
    reader.setAutoTransform(true); // a phone stores a portrait photo on its side with a tag to turn it
    return reader.read();
}

QImage readPictureWithin(QImageReader& reader, const QSize& bound) {
    if (const QSize size = reader.size(); size.isValid()) {
        // The scaled size applies to the picture as stored, before it is turned upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize stored = turned ? bound.transposed() : bound;
        if (size.width() > stored.width() || size.height() > stored.height())
            reader.setScaledSize(size.scaled(stored, Qt::KeepAspectRatio)); // decoded small, not shrunk after
    }
    return readPicture(reader);
}

QByteArray jpegOfPicture(const QString& path) {
    // F6 prints the same picture bill after bill: a phone photo takes a quarter of a second and more to
    // decode. The program prints one picture or two (the chosen one, the logo), so few are kept.
    static QMutex mutex;
    static QHash<QString, DecodedPicture> decoded;
    const QFileInfo info(path);
    const QMutexLocker lock(&mutex);
    if (const auto it = decoded.constFind(info.absoluteFilePath());
        it != decoded.cend() && it->size == info.size() && it->modified == info.lastModified())
        return it->jpeg;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = readPictureWithin(reader, QSize(pixelsFor(A4LongSideMm), pixelsFor(A4LongSideMm)));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG")) {
        decoded.remove(info.absoluteFilePath());
        return {};
    }
    decoded.insert(info.absoluteFilePath(), DecodedPicture{info.size(), info.lastModified(), data});
    return data;
}

QImage readPictureForBox(QImageReader& reader, const QSizeF& boxMm) {
    return readPictureWithin(reader, QSize(pixelsFor(boxMm.width()), pixelsFor(boxMm.height())));
}

} // namespace report
