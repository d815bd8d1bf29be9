#pragma once
// GoogleTest printers for Qt's text and byte values and for dates, so a failing comparison or a
// test parameter shows the text rather than the object's bytes. Include where such values are
// compared or are parameters.

#include <ostream>

#include <QByteArray>
#include <QString>

#include "core/text/timestamp.h"

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace tarnwell {
inline void PrintTo(const Timestamp &t, std::ostream *os)
{
    *os << t.seconds() << " s + " << t.nanoseconds() << " ns";
}
} // namespace tarnwell
