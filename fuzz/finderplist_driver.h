#pragma once
// What the Finder property-list fuzz target does with one input, shared with the ordinary
// test suite, which replays the seeds through it: the readers of the comment and tag-name
// attributes and of the synced label list answer or refuse, and a label has a colour only
// from a label number 0-7. Returns false when that fails; memory faults are left to the
// sanitizers.

#include <QByteArray>

#include "core/fs/findercomment.h"
#include "core/fs/finderlabels.h"
#include "core/fs/findertags.h"

namespace tarnwell::fuzzing {

inline bool exerciseFinderPlists(const QByteArray &input)
{
    (void)FinderComment::decode(input);
    (void)FinderTags::decodeNames(input);
    const auto labels = FinderLabels::parseSyncedLabels(input);
    if (!labels)
        return true;
    for (const FinderTag &label : *labels) {
        if (label.color && label.color->hex.size() != 7)
            return false;
    }
    return true;
}

} // namespace tarnwell::fuzzing
