#include "bills/PrintPicture.h"

#include "app/rules/Global.h"
#include "bills/rules/PrintSettings.h"
#include "platform/data/AppError.h"
#include "platform/report/Picture.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <future>

namespace {

constexpr int printDpi = 300;
constexpr int printQuality = 98;

QImage readPicture(const QString& path) {
    QImageReader reader(path);
    if (report::isTooLarge(reader))
        throw AppError(QStringLiteral("图片太大（%1×%2 像素），无法使用：程序最多读取 %3 亿像素的图片。"
                                      "请把图片缩小后再选择。")
                           .arg(reader.size().width())
                           .arg(reader.size().height())
                           .arg(double(report::MaxPicturePixels) / 1e8));
    QImage image = report::readWholePicture(path);
    if (image.isNull())
        throw AppError(QStringLiteral("图片文件无法读取！"));
    return image;
}

[[noreturn]] void cannotWrite(const QSaveFile& file) {
    throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(file.fileName(), file.errorString()));
}

void encode(const QImage& image, QSaveFile& file, const char* format, int quality = -1) {
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly))
        cannotWrite(file);
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        cannotWrite(file);
}

// JPEG has no transparency: what was see-through prints as the paper's white.
QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image; // a photo is not copied again
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The picture no larger than the view, keeping its proportions; a smaller one as it is.
QImage forView(const QImage& picture, const QSize& view) {
    if (picture.width() <= view.width() && picture.height() <= view.height())
        return picture;
    return picture.scaled(view, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void ConvertJpegToBitmap(const QImage& picture, const QString& bitmapPath) {
    // Written beside the old file and renamed over it, so a failed write leaves the old file whole.
    QSaveFile file(bitmapPath);
    encode(picture, file, "bmp");
    if (!file.commit())
        cannotWrite(file);
}

void ResamplePrintPicture(const QImage& picture, QSaveFile& target) {
    encode(picture, target, "jpeg", printQuality);
}

PreparedPicture WritePrintPicture(const TGlobal& settings, const QString& chosenFile, const QSize& view) {
    // Every read comes before its write: a refused file changes nothing.
    QImage picture = onWhite(readPicture(chosenFile));
    const int dotsPerMeter = qRound(printDpi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    // A phone photo takes seconds to encode: the bitmap, the prepared JPEG and the print data are made
    // from the one decoded picture side by side.
    std::future<void> bitmap;
    if (NeedsBitmapStep(chosenFile))
        bitmap = std::async(std::launch::async,
                            [&] { ConvertJpegToBitmap(picture, PictureSourceFor(settings, chosenFile)); });
    std::future<QImage> forPrint =
        std::async(std::launch::async, [&] { return report::pictureForPrint(picture); });
    const QString targetPath = PictureTargetFor(settings);
    QSaveFile target(targetPath);
    const auto finishAll = [&] {
        if (bitmap.valid())
            bitmap.wait();
        forPrint.wait();
    };
    try {
        ResamplePrintPicture(picture, target);
    } catch (...) {
        finishAll();
        throw;
    }
    if (bitmap.valid())
        bitmap.get(); // the prepared file replaces the old one only once the bitmap is written
    const QImage printPicture = forPrint.get();
    if (!target.commit())
        cannotWrite(target);
    report::keepPictureForPrint(targetPath, printPicture);
    return {targetPath, forView(printPicture, view)};
}
