#include "Picture.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QSysInfo>
#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <cstring>
#include <optional>

#include <jpeglib.h>
// after jpeglib.h, whose types it uses
#include <jerror.h>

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

quint32 littleEndian(const uchar* at, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// A bitmap of uncompressed rows shorter than its rows: its reader would leave the missing rows black
// and report no error. (Compressed rows have no length to check.)
bool isCutBitmap(const uchar* data, qint64 size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    const quint32 pixelsAt = littleEndian(data + 10, 4);
    const quint32 headerSize = littleEndian(data + 14, 4);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) { // the oldest header: 16-bit sizes, never compressed
        width = littleEndian(data + 18, 2);
        height = littleEndian(data + 20, 2);
        bits = littleEndian(data + 24, 2);
    } else if (size >= 34) {
        width = qint32(littleEndian(data + 18, 4));
        height = qint32(littleEndian(data + 22, 4));
        bits = littleEndian(data + 28, 2);
        compression = littleEndian(data + 30, 4);
    }
    constexpr qint64 rgb = 0, bitFields = 3, alphaBitFields = 6;
    if (compression != rgb && compression != bitFields && compression != alphaBitFields)
        return false;
    const qint64 rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    return qint64(pixelsAt) + rowBytes * std::abs(height) > size;
}

// libjpeg's errors end the decoding; of its warnings one says that the picture's data stopped before the
// picture did. The end of the file where only the end marker is missing is no such warning.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf failed{};
    bool cut = false;
};

void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->failed, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_HIT_MARKER)
        errors->cut = true;
}

enum class JpegRead { Read, Refused, LeftToQt };

// Decodes into the image, which lives outside the frame the error jumps back to; only plain values
// live inside it.
JpegRead decodeJpegInto(jpeg_decompress_struct& info, JpegErrors& errors, const uchar* data, qint64 size,
                        QImage& image) {
    if (setjmp(errors.failed))
        return JpegRead::Refused;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        return JpegRead::LeftToQt;
    if (qint64(info.image_width) * info.image_height > MaxPicturePixels)
        return JpegRead::Refused;
    info.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return JpegRead::Refused;
    while (!errors.cut && info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (errors.cut)
        return JpegRead::Refused;
    jpeg_finish_decompress(&info);
    return JpegRead::Read;
}

// Decodes the JPEG straight into 32-bit pixels, as stored (not yet upright). Null when it cannot be read
// or its data stops early; nullopt for a colour space left to Qt's reader (CMYK).
std::optional<QImage> decodeJpeg(const uchar* data, qint64 size) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    QImage image;
    const JpegRead read = decodeJpegInto(info, errors, data, size, image);
    jpeg_destroy_decompress(&info);
    if (read == JpegRead::LeftToQt)
        return std::nullopt;
    return read == JpegRead::Read ? image : QImage();
}

// Turned as the orientation tag says, as Qt's reader turns what it reads.
QImage upright(QImage image, QImageIOHandler::Transformations turn) {
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    if (turn & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        image = image.mirrored(turn & QImageIOHandler::TransformationMirror,
                               turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QByteArray jpegData(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG"))
        return {};
    return data;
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

QImage readPicture(QImageReader& reader) {
    // Qt's default limit refuses the photos phones take today.
    if (QImageReader::allocationLimit() < PictureMemoryMb)
        QImageReader::setAllocationLimit(PictureMemoryMb);
    if (isTooLarge(reader))
        return {};
    reader.setAutoTransform(true); // a phone stores a portrait photo on its side with a tag to turn it
    return reader.read();
}

QImage readWholePicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const uchar* data = file.map(0, file.size());
    if (!data)
        return {};
    const qint64 size = file.size();
    QImageReader reader(path);
    if (isTooLarge(reader) || isCutBitmap(data, size))
        return {};
    if (size > 2 && data[0] == 0xFF && data[1] == 0xD8) {
        if (const std::optional<QImage> jpeg = decodeJpeg(data, size))
            return jpeg->isNull() ? QImage() : upright(*jpeg, reader.transformation());
        if (!hasJpegEnd(data, size))
            return {};
    }
    return readPicture(reader);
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

namespace {

QMutex decodedMutex;
QHash<QString, DecodedPicture> decoded;

} // namespace

QByteArray jpegOfPicture(const QString& path) {
    // F6 prints the same picture bill after bill: a phone photo takes a quarter of a second and more to
    // decode. The program prints one picture or two (the chosen one, the logo), so few are kept.
    const QFileInfo info(path);
    const QMutexLocker lock(&decodedMutex);
    if (const auto it = decoded.constFind(info.absoluteFilePath());
        it != decoded.cend() && it->size == info.size() && it->modified == info.lastModified())
        return it->jpeg;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray data =
        jpegData(readPictureWithin(reader, QSize(pixelsFor(A4LongSideMm), pixelsFor(A4LongSideMm))));
    if (data.isEmpty())
        decoded.remove(info.absoluteFilePath());
    else
        decoded.insert(info.absoluteFilePath(), DecodedPicture{info.size(), info.lastModified(), data});
    return data;
}

QImage pictureForPrint(const QImage& picture) {
    const QSize bound(pixelsFor(A4LongSideMm), pixelsFor(A4LongSideMm));
    if (picture.width() <= bound.width() && picture.height() <= bound.height())
        return picture;
    return picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void keepPictureForPrint(const QString& path, const QImage& printPicture) {
    const QByteArray data = jpegData(printPicture);
    const QFileInfo info(path);
    const QMutexLocker lock(&decodedMutex);
    if (data.isEmpty())
        decoded.remove(info.absoluteFilePath());
    else
        decoded.insert(info.absoluteFilePath(), DecodedPicture{info.size(), info.lastModified(), data});
}

QImage readPictureForBox(QImageReader& reader, const QSizeF& boxMm) {
    return readPictureWithin(reader, QSize(pixelsFor(boxMm.width()), pixelsFor(boxMm.height())));
}

} // namespace report
