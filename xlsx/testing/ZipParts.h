#pragma once

// A zip file made of parts as given, for tests and the fuzz check: the workbook layer's Package holds one part a
// name, while a damaged archive may hold one name twice.

#include "xlsx/ZipWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace brx::xlsx::testing {

// The parts in their order, deflated; empty when writing fails.
inline QByteArray zipOfParts(const std::vector<std::pair<QString, QByteArray>> &parts)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter zip(&buffer, 4);
    for (const auto &[name, bytes] : parts)
        if (!zip.begin(name) || !zip.write(bytes) || !zip.end())
            return QByteArray();
    return zip.finish() ? out : QByteArray();
}

} // namespace brx::xlsx::testing
