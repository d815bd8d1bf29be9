/*
 * Exercises Path as a value: equality and hashing, the stripping of trailing slashes, parent
 * lookup, description text and the building of children. Each case builds a Path from literal text
 * and compares native() or description() with the exact text expected. The parent rules sit in a
 * table run by one parameterized test, and the remaining rules have a test of their own.
 */
#include "core/fs/path.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/fs/defaultfilesystem.h"
#include "core/fs/filesystems.h"

namespace tarnwell {
namespace {

TEST(PathTest, EqualityAndHashIgnoreTheFileSystem)
{
    auto other = std::make_shared<DefaultFileSystem>();
    // The two paths hold different file system objects but the same text, so the set must collapse
    // them to one entry. That needs qHash to agree with operator==.
    const Path a(FileSystems::defaultFileSystem(), "/tmp/x");
    const Path b(other, "/tmp/x");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(QSet<Path>({ a, b }).size(), 1);
}

TEST(PathTest, TrailingSlashIsStrippedButNotFromRoot)
{
    EXPECT_EQ(Path("/a/b/").native(), "/a/b");
    EXPECT_EQ(Path("/a/b//").native(), "/a/b");
    EXPECT_EQ(Path("/").native(), "/");
    EXPECT_EQ(Path("/a/./b").native(), "/a/./b"); // nothing else is normalised
}

struct ParentRow {
    friend void PrintTo(const ParentRow &row, std::ostream *os) { *os << row.path; }
    const char *path;
    // A null pointer means that parent() must return no value, as for "/" and for "/..", which
    // resolves to the root.
    const char *parent; // nullptr: none
};

class PathParentTest : public ::testing::TestWithParam<ParentRow> { };

// The parent is taken after dots are resolved: "/a/b/../c" stands for "/a/c", so its parent is
// "/a". A relative single name such as "a" gives ".".
TEST_P(PathParentTest, Parent)
{
    const auto row = GetParam();
    const Path p(row.path);
    const auto parent = p.parent();
    if (row.parent == nullptr) {
        EXPECT_FALSE(parent.has_value());
    } else {
        ASSERT_TRUE(parent.has_value());
        EXPECT_EQ(parent->native(), row.parent);
        EXPECT_EQ(parent->fileSystem(), p.fileSystem());
    }
    EXPECT_EQ(p.description(), QString::fromUtf8(Path(row.path).native()));
}

INSTANTIATE_TEST_SUITE_P(Table, PathParentTest,
    ::testing::Values(ParentRow { "/", nullptr }, ParentRow { "/a", "/" },
        ParentRow { "/a/b", "/a" }, ParentRow { "/a/b/../c", "/a" }, ParentRow { "/a//b/", "/a" },
        ParentRow { "/a/./b", "/a" }, ParentRow { "/..", nullptr }, ParentRow { "a/b", "a" },
        ParentRow { "a", "." }));

TEST(PathTest, DescriptionKeepsTheUnnormalisedText)
{
    EXPECT_EQ(Path("/a/b/../c").description(), QStringLiteral("/a/b/../c"));
}

TEST(PathTest, ChildRefusesNamesThatAreNotOneComponent)
{
    const Path dir("/tmp");
    // The explicit length 3 keeps the zero byte inside the name; without it the array would end at
    // "a", a valid name. The 256-byte name is one over the limit, and 255 is accepted below.
    for (const QByteArray &bad : { QByteArray(""), QByteArray("."), QByteArray(".."),
             QByteArray("a/b"), QByteArray("a\0b", 3), QByteArray(256, 'x') })
        EXPECT_FALSE(dir.child(bad).has_value()) << bad.constData();
    ASSERT_TRUE(dir.child(QByteArray(255, 'x')).has_value());
    EXPECT_EQ(dir.child(QByteArray("...")).value().native(), "/tmp/...");
    EXPECT_EQ(Path("/").child(QByteArray("etc")).value().native(), "/etc");
}

} // namespace
} // namespace tarnwell
