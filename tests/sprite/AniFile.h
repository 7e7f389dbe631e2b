#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <vector>

namespace cantorel::test {

inline void appendU16(QByteArray& bytes, uint16_t value)
{
    const uint16_t le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 2);
}

inline void appendU32(QByteArray& bytes, uint32_t value)
{
    const uint32_t le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

/// Overwrites the 32-bit little-endian number at offset.
inline void patchU32(QByteArray& bytes, qsizetype offset, uint32_t value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline QByteArray riffChunk(const char* id, const QByteArray& body)
{
    QByteArray chunk(id, 4);
    appendU32(chunk, uint32_t(body.size()));
    chunk += body;
    if (body.size() % 2)
        chunk += '\0';
    return chunk;
}

/// A frame that tells the frames apart: a solid square of its own colour in a transparent field.
inline QImage testFrame(int index, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor colour = QColor::fromHsv((index * 47) % 360, 255, 255);
    for (int y = side / 4; y < side * 3 / 4; ++y) {
        for (int x = side / 4; x < side * 3 / 4; ++x)
            image.setPixelColor(x, y, colour);
    }
    return image;
}

/// An icon (type 1) or cursor (type 2) file of one 32-bit image with alpha and its AND mask.
inline QByteArray iconFile(const QImage& image, uint16_t type = 2)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    const int maskRowBytes = (width + 31) / 32 * 4;
    QByteArray pixels;
    QByteArray mask;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray maskRow(maskRowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = argb.pixel(x, y);
            pixels += char(qBlue(pixel));
            pixels += char(qGreen(pixel));
            pixels += char(qRed(pixel));
            pixels += char(qAlpha(pixel));
            if (qAlpha(pixel) == 0)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        mask += maskRow;
    }
    QByteArray bitmap;
    appendU32(bitmap, 40);
    appendU32(bitmap, uint32_t(width));
    appendU32(bitmap, uint32_t(2 * height));
    appendU16(bitmap, 1);
    appendU16(bitmap, 32);
    appendU32(bitmap, 0);
    appendU32(bitmap, uint32_t(pixels.size() + mask.size()));
    for (int i = 0; i < 4; ++i)
        appendU32(bitmap, 0);
    bitmap += pixels + mask;

    QByteArray file;
    appendU16(file, 0);
    appendU16(file, type);
    appendU16(file, 1);
    file += char(width & 0xff);
    file += char(height & 0xff);
    file += char(0);
    file += char(0);
    appendU16(file, type == 2 ? 0 : 1);  // hot spot x, or planes
    appendU16(file, type == 2 ? 0 : 32); // hot spot y, or bits per pixel
    appendU32(file, uint32_t(bitmap.size()));
    appendU32(file, 6 + 16);
    return file + bitmap;
}

/// The parts of an animated cursor file, each free to be wrong.
struct AniParts {
    uint32_t frameCount = 0;
    uint32_t stepCount = 0;
    uint32_t displayRate = 10;
    uint32_t flags = 1;
    std::vector<QByteArray> icons;
    std::optional<std::vector<uint32_t>> rates;
    std::optional<std::vector<uint32_t>> sequence;
    QByteArray info; // a LIST "INFO" body, left out when empty
};

/// Parts of a well-formed cursor of count test frames, each shown once for displayRate.
inline AniParts aniParts(int count)
{
    AniParts parts;
    parts.frameCount = uint32_t(count);
    parts.stepCount = uint32_t(count);
    for (int i = 0; i < count; ++i)
        parts.icons.push_back(iconFile(testFrame(i)));
    return parts;
}

inline QByteArray aniFile(const AniParts& parts)
{
    QByteArray header;
    for (uint32_t value : {36u, parts.frameCount, parts.stepCount, 0u, 0u, 0u, 0u, parts.displayRate, parts.flags})
        appendU32(header, value);
    auto words = [](const std::vector<uint32_t>& values) {
        QByteArray bytes;
        for (uint32_t value : values)
            appendU32(bytes, value);
        return bytes;
    };
    QByteArray body("ACON");
    if (!parts.info.isEmpty())
        body += riffChunk("LIST", "INFO" + parts.info);
    body += riffChunk("anih", header);
    if (parts.rates)
        body += riffChunk("rate", words(*parts.rates));
    if (parts.sequence)
        body += riffChunk("seq ", words(*parts.sequence));
    QByteArray frames("fram");
    for (const QByteArray& icon : parts.icons)
        frames += riffChunk("icon", icon);
    body += riffChunk("LIST", frames);
    QByteArray file("RIFF");
    appendU32(file, uint32_t(body.size()));
    return file + body;
}

} // namespace cantorel::test
