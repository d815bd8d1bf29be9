#pragma once
// Which folders are packages: a folder whose Finder flags have the has-bundle bit, or whose
// name ends in one of the package extensions of macOS. One rule for the views and the search.

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace tarnwell {

// The name's extension (after the last ".", not a leading one) is a package extension,
// compared without regard to ASCII case.
bool hasPackageExtension(QByteArrayView name);

// For a folder: its name and its Finder flags (0 when it has no Finder information).
inline bool isPackageFolder(QByteArrayView name, uint16_t finderFlags)
{
    return (finderFlags & 0x2000) != 0 || hasPackageExtension(name);
}

} // namespace tarnwell
