/*
 * Stores settings through one UserDefaults object and mostly reads them through a new one, so that
 * the answer comes from the file and not from the writer's memory. Most tests use an ini file in
 * the temporary folder. The last one also uses the process's own settings, whose place follows
 * from the organization and application names, so it changes those names and puts them back when
 * it ends.
 */
#include "core/platform/userdefaults.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include "support/tempdir.h"

namespace tarnwell {
namespace {

class UserDefaultsTest : public test::TempDir {
protected:
    QString ini() const { return QFile::decodeName(at("settings.ini")); }
};

mode_t modeOf(const QString &path)
{
    struct stat st { };
    // EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
    // value. If lstat fails, st stays zeroed and the mode comes back as 0.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
    return st.st_mode & 07777;
}

TEST_F(UserDefaultsTest, KeysWithGroupSeparatorsAreAbsent)
{
    UserDefaults defaults(ini());
    EXPECT_FALSE(defaults.setValue(QStringLiteral("{0}/"), QStringLiteral("copy")));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("{0}\\"), QStringLiteral("copy")));
    // A value stored under a group would otherwise read back through "a/b".
    ASSERT_TRUE(defaults.setValue(QStringLiteral("{0}i"), QStringLiteral("list")));
    EXPECT_EQ(UserDefaults(ini()).string(QStringLiteral("{0}i")), QStringLiteral("list"));
    EXPECT_FALSE(UserDefaults(ini()).value(QStringLiteral("{0}/")).has_value());
    // An ini file keeps keys without a group under [General], yet that spelling must not reach
    // them.
    EXPECT_FALSE(UserDefaults(ini()).value(QStringLiteral("General/{0}i")).has_value());
}

TEST_F(UserDefaultsTest, AValueTheFileWouldNotTakeIsNotKept)
{
    createFile("not-a-folder"); // a settings file inside it cannot be written, even as root
    UserDefaults defaults(QFile::decodeName(at("not-a-folder/settings.ini")));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("dropkeys"), QByteArray("[]")));
    // The object that failed to write must not answer from memory either.
    EXPECT_FALSE(defaults.value(QStringLiteral("dropkeys")).has_value());
    EXPECT_FALSE(UserDefaults(QFile::decodeName(at("not-a-folder/settings.ini")))
                     .value(QStringLiteral("dropkeys"))
                     .has_value());
}

TEST_F(UserDefaultsTest, TextAndBooleansAsReadBackFromTheFile)
{
    {
        // The block ends the writer's life before the reader below opens the file.
        UserDefaults defaults(ini());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("on"), true));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("off"), false));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("yes"), QStringLiteral("yes")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("list"), QStringList { "a", "b" }));
    }
    const UserDefaults defaults(ini());
    EXPECT_TRUE(defaults.boolean(QStringLiteral("on")));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("off")));
    // Only a stored true counts: the text "yes" is false here, just like a missing key.
    EXPECT_FALSE(defaults.boolean(QStringLiteral("yes")));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("missing")));
    EXPECT_EQ(defaults.string(QStringLiteral("yes")), QStringLiteral("yes"));
    EXPECT_FALSE(defaults.string(QStringLiteral("list")).has_value()) << "not text";
    EXPECT_TRUE(defaults.value(QStringLiteral("list")).has_value());
}

// The settings hold the name history: the file is the user's alone, in a folder only the
// user can enter.
TEST_F(UserDefaultsTest, TheFileIsTheUsersAloneInFoldersOfTheirOwn)
{
    // Neither config nor config/app exists yet, so both modes checked below come from UserDefaults
    // making them.
    const QString fresh = QFile::decodeName(at("config/app/settings.ini"));
    ASSERT_TRUE(UserDefaults(fresh).setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_EQ(modeOf(QFile::decodeName(at("config/app"))), 0700u);
    EXPECT_EQ(modeOf(QFile::decodeName(at("config"))), 0700u);

    // The process's settings as an earlier version left them, open to everyone.
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("TarnwellTest"));
    QCoreApplication::setApplicationName(QStringLiteral("TarnwellTest"));
    // Runs on every way out, including a failed ASSERT, which returns from the test early.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    });
    const QFileInfo own(UserDefaults().fileName());
    ASSERT_TRUE(QDir().mkpath(own.absolutePath()));
    // Set outright, because the mode that mkpath gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(own.absolutePath()).constData(), 0755), 0);
    {
        // The block closes the file, so its text is on disk before UserDefaults reads it.
        QFile file(own.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nkept=yes\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(own.absoluteFilePath()).constData(), 0644), 0);
    UserDefaults defaults;
    ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(modeOf(own.absoluteFilePath()), 0600u);
    EXPECT_EQ(modeOf(own.absolutePath()), 0700u);
    // Tightening the modes and writing k must leave the values already there.
    EXPECT_EQ(defaults.string(QStringLiteral("kept")), QStringLiteral("yes"));
    QFile::remove(own.absoluteFilePath());
}

} // namespace
} // namespace tarnwell
