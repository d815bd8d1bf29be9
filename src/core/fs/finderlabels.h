#pragma once
// The Finder's label list: the tags of the synced Finder preferences
// ($HOME/Library/SyncedPreferences/com.apple.finder.plist) with their label colours, or,
// when that file cannot be used, the eight built-in labels (label 0 first, which has no
// colour of its own). The file is read again on every call; the fall-back is logged once per
// process. Any thread; the only shared state is the once-only log flag.

#include <vector>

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

// The path of the synced Finder preferences under the current home folder.
QString syncedPreferencesPath();

// Lets a test see the once-per-process fall-back line again.
void resetFallbackNoticeForTesting();

} // namespace tarnwell::FinderLabels
