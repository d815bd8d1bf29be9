#pragma once
// What the Finder property-list fuzz target does with one input, shared with the ordinary
// test suite, which replays the seeds through it: a list that passes the bounds is no deeper
// in libplist's tree than measured, the readers of the comment and tag-name attributes and of
// the synced label list answer or refuse, and a label has a colour only from a label number
// 0-7. Returns false when that fails; memory faults are left to the sanitizers.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QByteArray>

#include <plist/plist.h>

#include "core/fs/findercomment.h"
#include "core/fs/finderlabels.h"
#include "core/fs/findertags.h"
#include "core/fs/plistbounds.h"
#include "core/fs/plistnode.h"

namespace tarnwell::fuzzing {

// The deepest nesting of arrays and dictionaries in a tree, measured without recursion.
inline int treeDepth(plist_t root)
{
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> open { { root, 0 } };
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        const plist_type type = plist_get_node_type(node);
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            continue;
        deepest = std::max(deepest, depth + 1);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                open.emplace_back(plist_array_get_item(node, i), depth + 1);
            continue;
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            std::free(key);
            if (!value)
                break;
            open.emplace_back(value, depth + 1);
        }
        std::free(it);
    }
    return deepest;
}

inline bool exerciseFinderPlists(const QByteArray &input)
{
    if (const PlistNode root = PlistNode::parse(input)) {
        const auto measured = plistbounds::nesting(input);
        if (!measured || treeDepth(root.get()) > *measured)
            return false;
    }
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
