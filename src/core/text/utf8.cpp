/*
 * Decodes the bytes in one call and drops the whole result on any error.
 */
#include "core/text/utf8.h"

#include <QStringDecoder>

namespace tarnwell {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace tarnwell
