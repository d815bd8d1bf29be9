/*
 * Turns property list bytes into a tree that one PlistNode owns and frees, and reads values from
 * nodes borrowed from it. The reads accept null and report it as absent, so a failed lookup can be
 * passed straight on.
 */
#include "core/fs/plistnode.h"

#include <limits>

#include <QList>

#include "core/fs/plistbounds.h"

namespace tarnwell {

PlistNode &PlistNode::operator=(PlistNode &&other) noexcept
{
    if (this != &other) {
        if (m_root)
            plist_free(m_root);
        m_root = other.m_root;
        // Leaves a single owner; otherwise both destructors would free the same tree.
        other.m_root = nullptr;
    }
    return *this;
}

PlistNode::~PlistNode()
{
    if (m_root)
        plist_free(m_root);
}

PlistNode PlistNode::parse(const QByteArray &bytes)
{
    // The size limit also keeps the cast to uint32_t below from cutting the length short.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max()
        || !plistbounds::within(bytes))
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    return PlistNode(root);
}

std::optional<QString> PlistNode::string(plist_t node)
{
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char *chars = plist_get_string_ptr(node, &length);
    if (chars == nullptr)
        return QString();
    if (length > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    return QString::fromUtf8(chars, static_cast<qsizetype>(length));
}

std::optional<uint64_t> PlistNode::unsignedInteger(plist_t node)
{
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

plist_t PlistNode::atKeyPath(plist_t node, const QByteArray &keyPath)
{
    for (const QByteArray &key : keyPath.split('.')) {
        // Checked before each step: for "a.b", a missing or non-dictionary "a" gives null, while
        // the type of "b" is left to the caller.
        if (node == nullptr || plist_get_node_type(node) != PLIST_DICT)
            return nullptr;
        node = plist_dict_get_item(node, key.constData());
    }
    return node;
}

} // namespace tarnwell
