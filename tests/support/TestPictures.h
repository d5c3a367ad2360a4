// Photos as phones and cameras write them, made in the test: JPEG data (baseline or progressive), bitmap
// data, and a portrait photo stored on its side with the orientation tag that turns it upright.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

// A progressive JPEG comes in scans, each adding detail to the whole picture.
inline QByteArray jpegOf(const QImage& image, bool progressive = false) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return jpeg;
}

inline QByteArray bitmapOf(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp;
}

// A picture full of detail, as a photo is: every pixel drawn at random, the same for the same seed.
inline QImage detailedPicture(const QSize& size, quint32 seed) {
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, random.generate());
    return picture;
}

// The pixels as stored, and an Exif segment whose one tag, the orientation 6, tells viewers to turn
// them a quarter clockwise.
inline QByteArray taggedJpeg(const QImage& stored) {
    QByteArray jpeg = jpegOf(stored);
    const QByteArray exif = QByteArray::fromHex("ffe10022") + QByteArray("Exif\0\0", 6) +
                            QByteArray::fromHex("4d4d002a00000008"             // big-endian TIFF header
                                                "0001011200030000000100060000" // one entry: orientation 6
                                                "00000000");                   // no further directory
    jpeg.insert(2, exif); // right after the start-of-image marker
    return jpeg;
}
