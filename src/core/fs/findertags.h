#pragma once
// An item's Finder tags. The item records them in "com.apple.metadata:_kMDItemUserTags" as a
// property list of texts "Name" or "Name\nN" (N the label number the Mac showed it with).
// With the Finder's synced label list, only the names count: an item's tags are the labels of
// that list whose names it carries, with the list's colours, and names the list lacks are
// dropped. Without it (always so on Linux) no tag is hidden: a name of a built-in label is that
// label, and any other name shows with the colour of its own label number. Any thread.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "core/fs/findertag.h"

namespace tarnwell::FinderTags {

// One text of the attribute: the name before the newline, and the label number after it
// when that is a decimal number.
struct Entry {
    QString name;
    std::optional<qint64> label;
    friend bool operator==(const Entry &, const Entry &) = default;
};

// The entries of the attribute's bytes, in order; nothing for bytes that are not a list.
// Entries that are not texts are skipped.
std::vector<Entry> decode(const QByteArray &bytes);
// The names of decode(bytes), in order.
QStringList decodeNames(const QByteArray &bytes);

// The labels whose names are among `names`, in the order of `names`, each once.
QList<FinderTag> match(const QStringList &names, const std::vector<FinderTag> &labels);

// The tags of `entries` when there is no synced label list, in the entries' order, each
// once: an entry named like one of `builtIn` is that label; any other takes the colour of
// its own label number, none when it has no number, or its number is 0 (no label) or beyond
// the eight labels. An entry with an empty name is no tag.
QList<FinderTag> withoutLabelList(
    const std::vector<Entry> &entries, const std::vector<FinderTag> &builtIn);

} // namespace tarnwell::FinderTags
