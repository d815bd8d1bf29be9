/*
 * Parses the bytes of a tag attribute into entries and turns entries or bare names into coloured
 * tags. Names from decodeNames suit match, which needs a label list; withoutLabelList takes whole
 * entries, because names outside the built-in list are coloured by their own number. Both gather
 * results through addOnce, and no state is kept.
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
        // "Work\n6" gives label 6; "Work\nx" or "Work\n" fails to parse and keeps the name without
        // a label.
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

namespace {
// Equality covers name and colour hex, so one name with two colours stays as two tags; appending
// keeps first-seen order.
void addOnce(QList<FinderTag> &tags, FinderTag tag)
{
    if (!tags.contains(tag))
        tags << std::move(tag);
}
} // namespace

QList<FinderTag> match(const QStringList &names, const std::vector<FinderTag> &labels)
{
    QList<FinderTag> tags;
    for (const QString &name : names) {
        const auto label = std::find_if(
            labels.begin(), labels.end(), [&](const FinderTag &t) { return t.name == name; });
        if (label != labels.end())
            addOnce(tags, *label);
    }
    return tags;
}

QList<FinderTag> withoutLabelList(
    const std::vector<Entry> &entries, const std::vector<FinderTag> &builtIn)
{
    QList<FinderTag> tags;
    for (const Entry &entry : entries) {
        if (entry.name.isEmpty())
            continue;
        const auto label = std::find_if(builtIn.begin(), builtIn.end(),
            [&](const FinderTag &t) { return t.name == entry.name; });
        // The list's colour wins here, whatever number the entry carries.
        if (label != builtIn.end()) {
            addOnce(tags, *label);
            continue;
        }
        // Label 0 is "no label": it has no colour of its own.
        const bool coloured = entry.label && *entry.label > 0;
        // An unlisted "Work" with 6 gets the red label colour; with 9, labelColor returns none.
        addOnce(tags,
            FinderTag {
                entry.name, coloured ? FinderLabels::labelColor(*entry.label) : std::nullopt });
    }
    return tags;
}

} // namespace tarnwell::FinderTags
