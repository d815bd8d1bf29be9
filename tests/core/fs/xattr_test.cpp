// The size-then-read loop shared by the attribute reads: a value that grows between the two
// calls is asked for again, a failure keeps its errno, a value that never settles ends.
#include "core/fs/xattr.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// Answers the size query with `sizes[i]` and then holds `values[i]` for the read that follows.
struct ChangingValue {
    std::vector<QByteArray> values;
    size_t turn = 0;
    int calls = 0;
    int failWith = 0;

    ssize_t operator()(char *buffer, size_t size)
    {
        ++calls;
        if (failWith) {
            errno = failWith;
            return -1;
        }
        const QByteArray &now = values[std::min(turn, values.size() - 1)];
        if (!buffer)
            return now.size();
        // The value changes after each size query.
        const QByteArray &read = values[std::min(++turn, values.size() - 1)];
        if (static_cast<size_t>(read.size()) > size) {
            errno = ERANGE;
            return -1;
        }
        std::memcpy(buffer, read.constData(), read.size());
        return read.size();
    }
};

TEST(XattrReadGrowingTest, AsksAgainWhileTheValueGrows)
{
    const struct {
        const char *name;
        std::vector<QByteArray> values;
        int failWith;
        std::optional<QByteArray> expected;
        int errorCode;
        int calls;
    } cases[] = {
        { "steady", { "abc", "abc" }, 0, QByteArray("abc"), 0, 2 },
        { "grewOnce", { "ab", "abcdef", "abcdef" }, 0, QByteArray("abcdef"), 0, 4 },
        { "shrank", { "abcdef", "ab" }, 0, QByteArray("ab"), 0, 2 },
        { "missing", { "" }, ENODATA, std::nullopt, ENODATA, 1 },
        { "neverSettles",
            { "a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi",
                "abcdefghij" },
            0, std::nullopt, ERANGE, 16 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChangingValue value { c.values, 0, 0, c.failWith };
        const Result<QByteArray> got = xattr::readGrowing(std::ref(value));
        if (c.expected) {
            ASSERT_TRUE(got.ok());
            EXPECT_EQ(*got, *c.expected);
        } else {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error().code, c.errorCode);
        }
        EXPECT_EQ(value.calls, c.calls);
    }
}

} // namespace
} // namespace tarnwell
