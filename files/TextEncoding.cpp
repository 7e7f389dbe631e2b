/*
 * Decodes the bytes strictly as UTF-8. If any sequence is invalid, it decodes all of them again as
 * Latin-1, which maps every byte to a character.
 */
#include "files/TextEncoding.h"

#include <QStringDecoder>

namespace cantorel {

QString decodeFileText(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace cantorel
