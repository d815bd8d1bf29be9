/*
 * Checks how account names are read from passwd and group files, and that the system's own files
 * yield root. Most parsing rules stand in a table: each row's lines are written to a temporary
 * file, and its expected names are compared both with the reader under test and with a second
 * reading through glibc. The expectations are thus held to the system's behaviour and not just to
 * the code's. Further tests use fixture files and captured log lines, for filtering and for files
 * that cannot be opened.
 */
#include "core/fs/accounts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <grp.h>
#include <pwd.h>

#include <gtest/gtest.h>

#include <QFile>

#include "support/logcapture.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using namespace Qt::Literals::StringLiterals;

// Only builds the path and does not ask whether the file exists; the unreadable cases rely on that
// with "missing".
QString fixture(const char *name)
{
    return QStringLiteral(TARNWELL_FIXTURES_DIR "/accounts/") + QString::fromLatin1(name);
}

TEST(AccountsTest, UsersInFileOrderWithoutSystemAndNisEntries)
{
    EXPECT_EQ(accounts::usersFrom(fixture("passwd")),
        (QList<QByteArray> { "root", "alice", "bob_smith", "zo\xc3\xab" }));
}

TEST(AccountsTest, GroupsWithoutUnderscoreNames)
{
    EXPECT_EQ(
        accounts::groupsFrom(fixture("group")), (QList<QByteArray> { "root", "wheel", "staff" }));
}

TEST(AccountsTest, LastLineWithoutNewlineCounts)
{
    EXPECT_EQ(
        accounts::usersFrom(fixture("passwd-no-final-newline")), QList<QByteArray> { "last" });
}

// The names of the accounts in an account file as glibc reads it (fgetpwent and fgetgrent
// use the files backend's parser): each entry found by its name that its id finds again, as
// getpwnam and getpwuid would, leaving out what is no local account to offer.
QList<QByteArray> asTheSystemReadsThem(const QByteArray &path, bool users)
{
    // Holds copies, since fgetpwent and fgetgrent return a pointer to static storage that the next
    // call overwrites.
    std::vector<std::pair<QByteArray, uint32_t>> entries;
    FILE *file = std::fopen(path.constData(), "re");
    if (!file)
        return {};
    for (;;) {
        if (users) {
            const passwd *entry = ::fgetpwent(file);
            if (!entry)
                break;
            entries.emplace_back(entry->pw_name, entry->pw_uid);
        } else {
            const group *entry = ::fgetgrent(file);
            if (!entry)
                break;
            entries.emplace_back(entry->gr_name, entry->gr_gid);
        }
    }
    std::fclose(file);
    // Gives the index of the first match. Each entry matches itself, so the searches below always
    // find one.
    const auto firstWhere = [&](auto matches) {
        return std::find_if(entries.begin(), entries.end(), matches) - entries.begin();
    };
    QList<QByteArray> names;
    // Runs once all entries are gathered, because an entry left out still holds its name and id.
    // With root:0, root:5, five:5 the second root loses to the first by name, and five loses to
    // that second root by id, leaving root alone. In the same way "_www" keeps "www" out.
    for (size_t k = 0; k < entries.size(); ++k) {
        const auto &[name, id] = entries[k];
        if (name.isEmpty() || name.startsWith('_') || name.startsWith('+') || name.startsWith('-'))
            continue;
        const auto byName = firstWhere([&](const auto &e) { return e.first == name; });
        const auto byId = firstWhere([&](const auto &e) { return e.second == id; });
        if (size_t(byName) == k && size_t(byId) == k)
            names.append(name);
    }
    return names;
}

struct LinesRow {
    friend void PrintTo(const LinesRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    bool users;
    // May hold NUL bytes. Rows with one use the _ba literal, which keeps the full length, where
    // conversion from a plain literal would stop at the first NUL.
    QByteArray lines;
    QList<QByteArray> names;
};

class AccountLinesTest : public test::TempDir, public ::testing::WithParamInterface<LinesRow> { };

TEST_P(AccountLinesTest, NamesAreTheAccountsTheSystemKnows)
{
    const LinesRow &row = GetParam();
    const Path file = createFile("accounts", row.lines);
    const QString path = QFile::decodeName(file.native());
    const auto names = row.users ? accounts::usersFrom(path) : accounts::groupsFrom(path);
    EXPECT_EQ(names, row.names);
    // Checks the row itself: a wrong expectation fails here even if the reader under test agrees
    // with it.
    EXPECT_EQ(row.names, asTheSystemReadsThem(file.native(), row.users));
}

// In the id row 4294967295 is the largest 32-bit value and passes, while 4294967296 does not. A
// blank before a number is accepted, one after it is not. A carriage return spoils "return", where
// it follows the group id, but not "shell", where it falls into the last field. Row names become
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, AccountLinesTest,
    ::testing::Values(LinesRow { "UsersAfterBlanks", true,
                          "  alice:x:1000:1000::/home/alice:/bin/sh\n\troot:x:0:0::/root:/bin/sh\n"
                          "   \n \t# bob:x:1001:1001::/:/bin/sh\n",
                          { "alice", "root" } },
        LinesRow { "ALineEndsAtItsNul", true,
            "nul\0evil:x:1001:1001::/:/bin/sh\nkept:x:1002:1002::/:/bin/sh\0junk\n"_ba,
            { "kept" } },
        LinesRow { "FirstOfANameWins", true,
            "root:x:0:0::/root:/bin/sh\nroot:x:5:5::/:/bin/sh\nfive:x:5:5::/:/bin/sh\n",
            { "root" } },
        LinesRow { "FirstOfAnIdWins", true,
            "root:x:0:0::/root:/bin/sh\ntoor:x:0:0::/root:/bin/sh\n_www:x:70:70::/:/bin/sh\n"
            "www:x:70:70::/:/bin/sh\n",
            { "root" } },
        LinesRow { "NamesKeepTheirBytes", true,
            "z\xe9:x:1003:1003::/:/bin/sh\nz\xe8:x:1004:1004::/:/bin/sh\nzo\xc3\xab:x:1005:1005::/"
            ":/bin/sh\n",
            { "z\xe9", "z\xe8", "zo\xc3\xab" } },
        LinesRow { "IdsAsStrtoulReadsThem", true,
            "short:x:1004\nnogid:x:1005:\nminus:x:-1:7\nhex:x:0x10:7\ntoobig:x:4294967296:1\n"
            "spaced:x:8 :8\nsigned:x:+9:-0\nblank:x: 10:10\nlargest:x:4294967295:1\n"
            "bare:x:11:11\nreturn:x:12:12\r\nshell:x:13:13::/:/bin/sh\r\n",
            { "signed", "blank", "largest", "bare", "shell" } },
        LinesRow { "NoLocalAccountToOffer", true,
            ":x:9:9::/:/bin/sh\nnine:x:9:9::/:/bin/sh\n+@netgroup::::::\n-mallory::::::\n"
            "+\n_apt:x:42:65534::/:/bin/sh\n",
            {} },
        LinesRow { "GroupsAfterBlanksAndTheirNul", false,
            "  wheel:x:10:root\n\tstaff:x:20\n" + "nul\0x:x:11:\n"_ba + "after:x:21:\0junk\n"_ba,
            { "wheel", "staff", "after" } },
        LinesRow { "FirstGroupOfANameOrIdWins", false,
            "root:x:0:\nroot:x:22:\ntwin:x:22:\nwheel:x:10:root\nalso:x:10:\n",
            { "root", "wheel" } },
        LinesRow { "GroupIdsThatDoNotParse", false,
            "bad:x:\nbad2:x:abc:\nbad3:x:-1:\nbad4:x:5 :\ngood:x:5:a,b\n", { "good" } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AccountsTest, EachNameIsLoggedBeforeFiltering)
{
    // Must exist before the call whose lines it captures. "_developer" is logged though it is
    // dropped, whereas "nisgroup" must not appear in the log at all.
    test::LogCapture log;
    (void)accounts::groupsFrom(fixture("group"));
    EXPECT_EQ(log.matching("filtering group name. name=[_developer]").size(), 1u);
    EXPECT_EQ(log.matching("filtering group name. name=[staff]").size(), 1u);
    EXPECT_TRUE(log.matching("nisgroup").empty());
}

struct UnreadableRow {
    friend void PrintTo(const UnreadableRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // An empty optional means the file could not be read, unlike an empty list, which means that
    // it held no account to offer.
    std::optional<QList<QByteArray>> (*read)(const QString &);
    const char *message;
};

class AccountsUnreadableTest : public ::testing::TestWithParam<UnreadableRow> { };

TEST_P(AccountsUnreadableTest, GivesNothingAndLogsOneErrorLine)
{
    test::LogCapture log;
    EXPECT_EQ(GetParam().read(fixture("missing")), std::nullopt);
    const auto lines = log.matching(GetParam().message);
    // Fatal, because the next checks index the first line.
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
    // Fatal, because both optionals are dereferenced below. Only root is expected, as the other
    // accounts differ between machines.
    ASSERT_TRUE(users && groups);
    EXPECT_TRUE(users->contains(QStringLiteral("root")));
    EXPECT_TRUE(groups->contains(QStringLiteral("root")));
}

} // namespace
} // namespace tarnwell
