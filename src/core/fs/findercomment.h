#pragma once
// The Finder comment format: a property list whose root is a text, kept in the attribute
// "com.apple.metadata:kMDItemFinderComment". Written as a binary property list; read from
// the binary or the XML form. Bytes that do not decode, or whose root is not a text, hold
// no comment. Any thread; no state.

#include <optional>

#include <QByteArray>
#include <QString>

namespace tarnwell::FinderComment {

std::optional<QString> decode(const QByteArray &bytes);
// The text as a binary property list; none when it cannot be serialised.
std::optional<QByteArray> encode(const QString &text);

} // namespace tarnwell::FinderComment
