#pragma once
// Shown texts without the directional isolates that wrap each name and peer text in them, for
// comparing what an alert says with the words expected.

#include <QString>

namespace tarnwell::test {

inline QString withoutIsolates(QString text)
{
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}

} // namespace tarnwell::test
