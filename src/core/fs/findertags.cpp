#include "core/fs/findertags.h"

#include "core/fs/plistnode.h"

namespace tarnwell::FinderTags {

QStringList decodeNames(const QByteArray &bytes)
{
    const PlistNode root = PlistNode::parse(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return {};
    QStringList names;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        const auto text = PlistNode::string(plist_array_get_item(root.get(), i));
        if (!text)
            continue;
        const qsizetype newline = text->indexOf(u'\n');
        names << (newline < 0 ? *text : text->left(newline));
    }
    return names;
}

QSet<FinderTag> match(const QStringList &names, const std::vector<FinderTag> &labels)
{
    QSet<FinderTag> tags;
    for (const FinderTag &label : labels) {
        if (names.contains(label.name))
            tags.insert(label);
    }
    return tags;
}

} // namespace tarnwell::FinderTags
