#pragma once
// An item's Finder tags. The item records them in "com.apple.metadata:_kMDItemUserTags" as a
// property list of texts "Name" or "Name\nN" (N the label number the Mac showed it with);
// only the names count: an item's tags are the labels of the Finder's label list whose names
// it carries, with the list's colours, and names the list lacks are dropped. Any thread.

#include <vector>

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include "core/fs/findertag.h"

namespace tarnwell::FinderTags {

// The tag names of the attribute's bytes, in order; nothing for bytes that are not a list.
// Entries that are not texts are skipped.
QStringList decodeNames(const QByteArray &bytes);

// The labels whose names are among `names`.
QSet<FinderTag> match(const QStringList &names, const std::vector<FinderTag> &labels);

} // namespace tarnwell::FinderTags
