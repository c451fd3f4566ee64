/*
 * Turns picture bytes into a QImage in two stages. First the size is read from the header and
 * checked against the layout limits, and only then are the pixels decoded and checked to match
 * that size. Each failure stores a Polish reason in `why` when one is given and leaves `image`
 * untouched. loadPictureFile first reads a bounded regular file and then decodes it as
 * decodePicture does.
 */
#include "layout/PictureDecode.h"

#include "layout/LayoutRules.h"

#include "core/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace brx::layout {

bool decodePicture(const QByteArray &bytes, QImage *image, QString *why, const char *format)
{
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return fail(buffer.errorString());
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // Without a named format Qt guesses from the content; with one, only that format is tried.
    reader.setDecideFormatFromContent(format == nullptr);
    // In megabytes: the largest picture the limits let through, as 32-bit pixels, and no more.
    reader.setAllocationLimit(int(limits::kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(QStringLiteral("to nie jest obraz w znanym formacie (%1)").arg(reader.errorString()));
    if (size.width() > limits::kMaxPictureSide || size.height() > limits::kMaxPictureSide
        || qint64(size.width()) * size.height() > limits::kMaxPicturePixels)
        return fail(QStringLiteral("obraz ma %1 × %2 pikseli, więcej niż dopuszczalne %3 pikseli w każdą stronę i %4 mln "
                                   "pikseli razem")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(limits::kMaxPictureSide)
                        .arg(limits::kMaxPicturePixels / 1'000'000));
    QImage decoded = reader.read();
    if (decoded.isNull())
        return fail(QStringLiteral("obraz jest uszkodzony (%1)").arg(reader.errorString()));
    // A decoded size other than the header's means the header cannot be trusted for the limit
    // check above.
    if (decoded.size() != size)
        return fail(QStringLiteral("obraz jest uszkodzony (jego rozmiar nie zgadza się z nagłówkiem)"));
    *image = std::move(decoded);
    return true;
}

bool loadPictureFile(const QString &path, QImage *image, QString *why)
{
    QByteArray bytes;
    return readRegularFile(path, limits::kMaxPictureFileBytes, &bytes, why) && decodePicture(bytes, image, why);
}

} // namespace brx::layout
