/*
 * Decides from the name alone whether a folder counts as a package, by looking up the bytes after
 * the last dot in a fixed list.
 */
#include "core/fs/package.h"

#include <array>
#include <string_view>

namespace tarnwell {

namespace {

constexpr std::array<std::string_view, 20> kPackageExtensions = {
    "app",
    "bundle",
    "framework",
    "plugin",
    "kext",
    "pkg",
    "mpkg",
    "rtfd",
    "xcodeproj",
    "xcworkspace",
    "playground",
    "photoslibrary",
    "musiclibrary",
    "pages",
    "numbers",
    "key",
    "wdgt",
    "prefPane",
    "saver",
    "qlgenerator",
};

// Only A to Z are folded, on both sides, so "prefPane" in the list matches "PREFPANE"; bytes
// outside ASCII must be equal.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool hasPackageExtension(QByteArrayView name)
{
    const qsizetype dot = name.lastIndexOf('.');
    // ".app" (dot at 0), "app" (no dot, -1) and "Foo." (dot last) have no extension.
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    const std::string_view ext(name.data() + dot + 1, static_cast<size_t>(name.size() - dot - 1));
    for (std::string_view candidate : kPackageExtensions) {
        if (equalsIgnoringAsciiCase(ext, candidate))
            return true;
    }
    return false;
}

} // namespace tarnwell
