#pragma once
// The Finder's label list: the tags of the synced Finder preferences
// ($HOME/Library/SyncedPreferences/com.apple.finder.plist) with their label colours, or,
// when that file cannot be used, the eight built-in labels (label 0 first, which has no
// colour of its own). The file is read once and kept until it changes (another inode, size,
// modification or change time); the fall-back is logged once per process. Any thread; the
// kept list is guarded by a lock that is never held while the file is read.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/fs/findertag.h"

namespace tarnwell::FinderLabels {

// Colour names by label number 0-7: "", "Gray", "Green", "Purple", "Blue", "Yellow",
// "Red", "Orange".
const QStringList &labelColorNames();

// The built-in label names, by label number (the workspace's list).
const QStringList &builtInLabelNames();

// "#RRGGBB" of red, green and blue in 0..1, each rounded to the nearest of 0..255.
QString hexString(double red, double green, double blue);

// The colour of label number 0-7 (hex of the built-in colour, colour name by number);
// none for any other number.
std::optional<Color> labelColor(qint64 number);

// The label list in the order of its source. With `customOnly`, the labels whose names are
// not among the built-in names (none at all when the synced list cannot be read).
std::vector<FinderTag> finderLabels(bool customOnly);

// finderLabels(customOnly), and whether it is the synced list (else the built-in labels).
struct LabelList {
    std::vector<FinderTag> labels;
    bool synced = false;
};
LabelList labelList(bool customOnly);

// The labels of a synced Finder preferences file's bytes, in its order; none when the bytes
// are no property list or lack the tag list's shape.
std::optional<std::vector<FinderTag>> parseSyncedLabels(const QByteArray &bytes);

// The path of the synced Finder preferences under the current home folder.
QString syncedPreferencesPath();

// Lets a test see the once-per-process fall-back line again and read the list afresh.
void resetForTesting();

} // namespace tarnwell::FinderLabels
