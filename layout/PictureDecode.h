#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace brx::layout {

// Decodes a picture (PNG, JPEG, BMP, GIF: what Qt reads; only `format` when one is given) after its size has
// been read from its header: a picture past the limits of the layout format (LayoutRules.h,
// kMaxPictureSide and kMaxPicturePixels) is refused before any pixel is decoded, and Qt's own allocation
// limit stands behind that. False with what is wrong, in Polish, for a message that names the source.
bool decodePicture(const QByteArray &bytes, QImage *image, QString *why, const char *format = nullptr);

// Reads and decodes a picture file: only a regular file of at most kMaxPictureFileBytes (a pipe, a device or a
// folder is refused at once), decoded as decodePicture decodes.
bool loadPictureFile(const QString &path, QImage *image, QString *why);

} // namespace brx::layout
