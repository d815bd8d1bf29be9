/*
 * Checks the path-nesting helpers on plain path text: the containment test, the reduction of a
 * selection to its outermost items, the deepest-first ordering and the final locations after a
 * chain of renames. Expected lists are compared in order, so the order of the results is part of
 * what is checked.
 */
#include "core/fs/pathnesting.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

QList<Path> paths(std::initializer_list<const char *> names)
{
    QList<Path> list;
    for (const char *name : names)
        list << Path(QByteArray(name));
    return list;
}

// Containment is strict, so a path is not inside itself. "/ab" shares a text prefix with "/a" but
// no whole component.
TEST(PathNestingTest, InsideGoesByWholeComponents)
{
    struct Case {
        const char *item, *folder;
        bool inside;
    };
    for (const Case &c : { Case { "/a/b", "/a", true }, Case { "/a/b/c", "/a", true },
             Case { "/ab", "/a", false }, Case { "/a", "/a", false }, Case { "/a", "/a/b", false },
             Case { "/a", "/", true }, Case { "/", "/", false } }) {
        SCOPED_TRACE(std::string(c.item) + " in " + c.folder);
        EXPECT_EQ(isInside(Path(QByteArray(c.item)), Path(QByteArray(c.folder))), c.inside);
    }
}

TEST(PathNestingTest, OutermostItemsDropEntriesOfListedFoldersAndRepeats)
{
    // "/t/a/x" is dropped although its folder comes later in the list. The survivors keep their
    // input order, and the repeated "/t/b" keeps its first position.
    EXPECT_EQ(outermostItems(paths({ "/t/a/x", "/t/b", "/t/a", "/t/ab", "/t/b", "/t/a/y/z" })),
        paths({ "/t/b", "/t/a", "/t/ab" }));
    EXPECT_EQ(outermostItems(paths({ "/t/c", "/t/a" })), paths({ "/t/c", "/t/a" }));
}

TEST(PathNestingTest, DeepestFirstOnlyWhenItemsNest)
{
    EXPECT_EQ(
        deepestFirst(paths({ "/t/a", "/u/v/w", "/t/b" })), paths({ "/t/a", "/u/v/w", "/t/b" }));
    // Here items nest, so the list is ordered by depth: four components, then three, then two.
    // Items of equal depth keep their input order, as "/t/a/x" before "/t/a/z".
    EXPECT_EQ(deepestFirst(paths({ "/t/a", "/t/a/x", "/t/b", "/t/a/x/y", "/t/a/z" })),
        paths({ "/t/a/x/y", "/t/a/x", "/t/a/z", "/t/a", "/t/b" }));
}

TEST(PathNestingTest, FinalLocationsFollowTheFoldersRenamedAfterTheirEntries)
{
    // Each target is written as it stood when that entry was renamed, before its parent folders
    // changed. "/t/A/B/c" first becomes "/t/A/B/C", then follows B to b and A to a, ending at
    // "/t/a/b/C".
    const PathMap renames {
        { Path("/t/A/B/c"), Path("/t/A/B/C") },
        { Path("/t/A/B"), Path("/t/A/b") },
        { Path("/t/A/d"), Path("/t/A/D") },
        { Path("/t/A"), Path("/t/a") },
        { Path("/t/E"), Path("/t/e") },
    };
    const PathMap expected {
        { Path("/t/A/B/c"), Path("/t/a/b/C") },
        { Path("/t/A/B"), Path("/t/a/b") },
        { Path("/t/A/d"), Path("/t/a/D") },
        { Path("/t/A"), Path("/t/a") },
        { Path("/t/E"), Path("/t/e") },
    };
    EXPECT_EQ(finalLocations(renames), expected);
    // A move to another folder; an entry mapped to itself travelled with it.
    const PathMap moves { { Path("/t/f"), Path("/u/f") }, { Path("/t/f/x"), Path("/t/f/x") },
        { Path("/t/g"), Path("/t/g") } };
    EXPECT_EQ(finalLocations(moves),
        (PathMap { { Path("/t/f"), Path("/u/f") }, { Path("/t/f/x"), Path("/u/f/x") },
            { Path("/t/g"), Path("/t/g") } }));
}

} // namespace
} // namespace tarnwell
