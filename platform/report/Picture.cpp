#include "Picture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace report {

namespace {

constexpr int PictureMemoryMb = 512;
constexpr double A4LongSideMm = 297;

int pixelsFor(double mm) {
    return std::max(1, qRound(mm / 25.4 * PictureDpi));
}

} // namespace

QImage readPicture(QImageReader& reader) {
    // Qt's default limit refuses the photos phones take today.
    if (QImageReader::allocationLimit() < PictureMemoryMb)
        QImageReader::setAllocationLimit(PictureMemoryMb);
    return reader.read();
}

QByteArray jpegOfPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    const QSize bound(pixelsFor(A4LongSideMm), pixelsFor(A4LongSideMm));
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio)); // decoded small, not shrunk after
    const QImage image = readPicture(reader);
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return {};
    return data;
}

QImage pictureForBox(const QImage& image, const QSizeF& boxMm) {
    const QSize box(pixelsFor(boxMm.width()), pixelsFor(boxMm.height()));
    const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio);
    if (fitted.width() >= image.width())
        return image;
    return image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace report
