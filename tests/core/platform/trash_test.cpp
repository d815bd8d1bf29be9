/*
 * Moves files to the trash and checks where they land, under a data folder that belongs to the
 * test alone. The fixture saves XDG_DATA_HOME and points it inside its temporary folder, then sets
 * the saved value again before the base class tears down. The tests follow both halves of a
 * trashed item: the item itself under files and its record under info.
 */
#include "core/platform/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <QDir>

#include "support/tempdir.h"

namespace tarnwell {
namespace {

class TrashTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        m_previous = qgetenv("XDG_DATA_HOME");
        // Not made yet: the trash must not fall back to the working directory.
        qputenv("XDG_DATA_HOME", at("data/share"));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_previous);
        TempDir::TearDown();
    }
    bool exists(const QByteArray &path) const
    {
        struct stat st { };
        // lstat does not follow a link, so a link whose target is gone still counts as existing.
        return ::lstat(path.constData(), &st) == 0;
    }

private:
    QByteArray m_previous;
};

TEST_F(TrashTest, MakesTheHomeTrashWhenItsFolderIsMissing)
{
    createFile("item", "x");
    const QString before = QDir::currentPath();
    const auto where = trash::moveToTrash(path("item"));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(where->native(), at("data/share/Trash/files/item"));
    EXPECT_EQ(readFile("data/share/Trash/files/item"), "x");
    EXPECT_TRUE(exists(at("data/share/Trash/info/item.trashinfo")));
    // Had the working directory served as the trash, the item would be in files inside it.
    EXPECT_FALSE(exists(QFile::encodeName(before) + "/files/item"));
}

TEST_F(TrashTest, AcceptsANameThatIsNotText)
{
    // The escape ends at the hyphen, which is no hex digit; the byte 0xFF occurs in no valid UTF-8
    // text.
    const QByteArray name("bad-\xff-name");
    createFile(name, "y");
    const auto where = trash::moveToTrash(path(name));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    const QByteArray moved = at("data/share/Trash/files/" + name);
    const QByteArray info = at("data/share/Trash/info/" + name + ".trashinfo");
    EXPECT_EQ(where->native(), moved);
    EXPECT_TRUE(exists(moved));
    EXPECT_FALSE(exists(at(name)));
    // QFile cannot read these names; read the record by its bytes.
    std::ifstream record(info.constData(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(record)), {});
    EXPECT_NE(text.find("bad-%FF-name"), std::string::npos) << text;
    // Nor can the fixture remove them.
    ::unlink(moved.constData());
    ::unlink(info.constData());
}

TEST_F(TrashTest, RefusesWhatIsNotThere)
{
    const auto where = trash::moveToTrash(path("missing"));
    ASSERT_FALSE(where.ok());
    EXPECT_EQ(where.error().code, ENOENT);
    EXPECT_FALSE(trash::moveToTrash(Path(QByteArrayLiteral("/"))).ok());
}

} // namespace
} // namespace tarnwell
