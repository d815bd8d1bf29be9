#pragma once
// Property-list bytes for fixtures: trees made with libplist, and hand-made lists deeper or
// more tangled than libplist itself could write.

#include <QByteArray>

#include <plist/plist.h>

namespace tarnwell::test {

// The tree in the binary format; takes ownership of `root` and frees it.
QByteArray binaryPlist(plist_t root);

// Synced Finder preferences whose "values.FinderTagDict.value.FinderTags" is `tags` (taken
// over), in the binary format.
QByteArray syncedPreferencesHolding(plist_t tags);

// A binary list of `levels` arrays, each inside the one before, around an empty string.
// Each array refers `references` times to the next one, so with 2 the tree libplist would
// build doubles with every level.
QByteArray nestedBinaryArrays(int levels, int references = 1);

// An XML list of `levels` arrays, each inside the one before.
QByteArray nestedXmlArrays(int levels);

} // namespace tarnwell::test
