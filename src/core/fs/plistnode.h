#pragma once
// A small owner of a libplist tree with the typed reads our formats need (comments, tags,
// the Finder's label list). Parsing accepts binary and XML property lists and never reads
// past the bytes given; lists nested or expanding beyond plistbounds are refused before
// libplist sees them. A node of the wrong type reads as absent. Any thread.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

namespace tarnwell {

class PlistNode {
public:
    PlistNode() = default;
    explicit PlistNode(plist_t owned)
        : m_root(owned)
    { }
    PlistNode(const PlistNode &) = delete;
    PlistNode &operator=(const PlistNode &) = delete;
    PlistNode(PlistNode &&other) noexcept
        : m_root(other.m_root)
    {
        other.m_root = nullptr;
    }
    PlistNode &operator=(PlistNode &&other) noexcept;
    ~PlistNode();

    // None (a null node) when the bytes are not a property list, or one out of bounds.
    static PlistNode parse(const QByteArray &bytes);

    explicit operator bool() const { return m_root != nullptr; }
    plist_t get() const { return m_root; }

    // Reads of a node borrowed from a tree (the tree keeps ownership).
    static std::optional<QString> string(plist_t node);
    static std::optional<uint64_t> unsignedInteger(plist_t node);
    // The value under a dotted key path of nested dictionaries, or null.
    static plist_t atKeyPath(plist_t node, const QByteArray &keyPath);

    std::optional<QString> string() const { return string(m_root); }

private:
    plist_t m_root = nullptr;
};

} // namespace tarnwell
