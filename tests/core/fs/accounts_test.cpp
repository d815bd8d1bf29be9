/*
 * Checks how user and group names are read from passwd-style and group-style files, which names
 * are filtered out and what is logged. The readers return an optional list: names in file order on
 * success, nothing when the file cannot be opened. Most tests read fixture files, so their results
 * do not depend on the machine; the last one reads the system's own accounts.
 */
#include "core/fs/accounts.h"

#include <gtest/gtest.h>

#include "support/logcapture.h"

namespace tarnwell {
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(TARNWELL_FIXTURES_DIR "/accounts/") + QString::fromLatin1(name);
}

TEST(AccountsTest, UsersInFileOrderWithoutSystemAndNisEntries)
{
    // The result is an optional, and an empty one never equals a list, so a failed read fails here
    // too.
    EXPECT_EQ(accounts::usersFrom(fixture("passwd")),
        (QStringList { "root", "alice", "bob_smith", QString::fromUtf8("zoë") }));
}

TEST(AccountsTest, GroupsWithoutUnderscoreNames)
{
    EXPECT_EQ(accounts::groupsFrom(fixture("group")), (QStringList { "root", "wheel", "staff" }));
}

TEST(AccountsTest, LastLineWithoutNewlineCounts)
{
    EXPECT_EQ(accounts::usersFrom(fixture("passwd-no-final-newline")), QStringList { "last" });
}

TEST(AccountsTest, EachNameIsLoggedBeforeFiltering)
{
    // The capture has to exist before the call whose lines it collects.
    test::LogCapture log;
    (void)accounts::groupsFrom(fixture("group"));
    // This name is missing from the filtered result above, yet it is logged, which shows that
    // logging comes before the filter.
    EXPECT_EQ(log.matching("filtering group name. name=[_developer]").size(), 1u);
    EXPECT_EQ(log.matching("filtering group name. name=[staff]").size(), 1u);
    EXPECT_TRUE(log.matching("nisgroup").empty());
}

// One reader with the start of its error message; the function pointer lets both readers share one
// test body.
struct UnreadableRow {
    friend void PrintTo(const UnreadableRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    std::optional<QStringList> (*read)(const QString &);
    const char *message;
};

class AccountsUnreadableTest : public ::testing::TestWithParam<UnreadableRow> { };

TEST_P(AccountsUnreadableTest, GivesNothingAndLogsOneErrorLine)
{
    test::LogCapture log;
    EXPECT_EQ(GetParam().read(fixture("missing")), std::nullopt);
    const auto lines = log.matching(GetParam().message);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_NE(lines[0].message.find("error=[No such file or directory]"), std::string::npos)
        << lines[0].message;
}

INSTANTIATE_TEST_SUITE_P(Rows, AccountsUnreadableTest,
    ::testing::Values(UnreadableRow { "Users", &accounts::usersFrom,
                          "failed to read OpenDirectory for users. error=[" },
        UnreadableRow {
            "Groups", &accounts::groupsFrom, "failed to read OpenDirectory for groups. error=[" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AccountsTest, TheSystemFilesHoldRoot)
{
    const auto users = allUsers();
    const auto groups = allGroups();
    ASSERT_TRUE(users && groups);
    // Only root is checked, since other accounts differ between machines.
    EXPECT_TRUE(users->contains(QStringLiteral("root")));
    EXPECT_TRUE(groups->contains(QStringLiteral("root")));
}

} // namespace
} // namespace tarnwell
