/*
 * Checks that settings survive a round trip through an INI file in a temporary folder and that
 * refused ones leave no trace. Values are written through one UserDefaults and mostly read through
 * a fresh one on the same path, so the answer comes from the file and not from the writer's
 * memory.
 */
#include "core/platform/userdefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "support/tempdir.h"

namespace tarnwell {
namespace {

class UserDefaultsTest : public test::TempDir {
protected:
    QString ini() const { return QFile::decodeName(at("settings.ini")); }
};

TEST_F(UserDefaultsTest, KeysWithGroupSeparatorsAreAbsent)
{
    UserDefaults defaults(ini());
    // Both slash and backslash are refused in a key, and setValue reports this by returning false.
    EXPECT_FALSE(defaults.setValue(QStringLiteral("{0}/"), QStringLiteral("copy")));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("{0}\\"), QStringLiteral("copy")));
    // A value stored under a group would otherwise read back through "a/b".
    ASSERT_TRUE(defaults.setValue(QStringLiteral("{0}i"), QStringLiteral("list")));
    EXPECT_EQ(UserDefaults(ini()).string(QStringLiteral("{0}i")), QStringLiteral("list"));
    EXPECT_FALSE(UserDefaults(ini()).value(QStringLiteral("{0}/")).has_value());
    // General is the section in which Qt's INI files keep keys without a group; naming it must not
    // open a second way to the same value.
    EXPECT_FALSE(UserDefaults(ini()).value(QStringLiteral("General/{0}i")).has_value());
}

TEST_F(UserDefaultsTest, AValueTheFileWouldNotTakeIsNotKept)
{
    createFile("not-a-folder"); // a settings file inside it cannot be written, even as root
    UserDefaults defaults(QFile::decodeName(at("not-a-folder/settings.ini")));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("dropkeys"), QByteArray("[]")));
    // The same object is asked first: a failed write must not linger in memory and look stored
    // until the program ends.
    EXPECT_FALSE(defaults.value(QStringLiteral("dropkeys")).has_value());
    EXPECT_FALSE(UserDefaults(QFile::decodeName(at("not-a-folder/settings.ini")))
                     .value(QStringLiteral("dropkeys"))
                     .has_value());
}

TEST_F(UserDefaultsTest, TextAndBooleansAsReadBackFromTheFile)
{
    {
        UserDefaults defaults(ini());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("on"), true));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("off"), false));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("yes"), QStringLiteral("yes")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("list"), QStringList { "a", "b" }));
    }
    // The writer has gone out of scope by now, so these reads depend on what reached the file.
    const UserDefaults defaults(ini());
    EXPECT_TRUE(defaults.boolean(QStringLiteral("on")));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("off")));
    // Only a stored true reads as true; other text such as yes, and a missing key, give false.
    EXPECT_FALSE(defaults.boolean(QStringLiteral("yes")));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("missing")));
    EXPECT_EQ(defaults.string(QStringLiteral("yes")), QStringLiteral("yes"));
    // A list is present but is not text, so string gives nothing while value still finds it.
    EXPECT_FALSE(defaults.string(QStringLiteral("list")).has_value()) << "not text";
    EXPECT_TRUE(defaults.value(QStringLiteral("list")).has_value());
}

} // namespace
} // namespace tarnwell
