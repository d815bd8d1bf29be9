/*
 * Decodes the tag attribute into name and number entries, then turns them into coloured tags in
 * one of two ways. With a synced list, the names from decodeNames go to match, which takes colours
 * from the list alone; without one, the entries go to withoutLabelList, which also uses their
 * numbers. Both return sets, so the order of the entries is lost.
 */
#include "core/fs/findertags.h"

#include <algorithm>

#include "core/fs/finderlabels.h"
#include "core/fs/plistnode.h"

namespace tarnwell::FinderTags {

std::vector<Entry> decode(const QByteArray &bytes)
{
    const PlistNode root = PlistNode::parse(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return {};
    std::vector<Entry> entries;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        const auto text = PlistNode::string(plist_array_get_item(root.get(), i));
        if (!text)
            continue;
        const qsizetype newline = text->indexOf(u'\n');
        if (newline < 0) {
            entries.push_back({ *text, std::nullopt });
            continue;
        }
        bool ok = false;
        // "Red\n6" gives the name Red and label 6. "Red\nx" and "Red\n" keep the name without a
        // label, and so does "Red\n6\n1", because everything after the first newline must be one
        // number.
        const qint64 number = QStringView(*text).mid(newline + 1).toLongLong(&ok);
        entries.push_back({ text->left(newline), ok ? std::optional(number) : std::nullopt });
    }
    return entries;
}

QStringList decodeNames(const QByteArray &bytes)
{
    QStringList names;
    for (const Entry &entry : decode(bytes))
        names << entry.name;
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

QSet<FinderTag> withoutLabelList(
    const std::vector<Entry> &entries, const std::vector<FinderTag> &builtIn)
{
    QSet<FinderTag> tags;
    for (const Entry &entry : entries) {
        if (entry.name.isEmpty())
            continue;
        const auto label = std::find_if(builtIn.begin(), builtIn.end(),
            [&](const FinderTag &t) { return t.name == entry.name; });
        // The name wins over the recorded number: "Red\n4" takes the colour of the built-in Red,
        // not that of label 4.
        if (label != builtIn.end()) {
            tags.insert(*label);
            continue;
        }
        // Label 0 is "no label": it has no colour of its own.
        const bool coloured = entry.label && *entry.label > 0;
        tags.insert(FinderTag {
            entry.name, coloured ? FinderLabels::labelColor(*entry.label) : std::nullopt });
    }
    return tags;
}

} // namespace tarnwell::FinderTags
