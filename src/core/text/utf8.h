#pragma once
// Strict UTF-8 decoding of outside bytes: text only when every byte sequence is valid, so a
// damaged or foreign encoding is refused rather than shown with replacement characters.
// Any thread.

#include <optional>

#include <QByteArrayView>
#include <QString>

namespace tarnwell {

// The text of `bytes`; none when they are not wholly valid UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes);

} // namespace tarnwell
