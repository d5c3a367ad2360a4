#include "Picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace report {

QByteArray jpegOfPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return {};
    return data;
}

} // namespace report
