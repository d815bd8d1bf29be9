#pragma once
// GoogleTest printers for Qt's text and byte values, so a failing comparison or a test
// parameter shows the text rather than the object's bytes. Include where such values are
// compared or are parameters.

#include <ostream>

#include <QByteArray>
#include <QString>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}
