/*
 * Checks how the permissions pane draws an item's mode, owner and group, and which edits it sends
 * when an account is chosen. Drawing tests build a state and call redraw() directly, while
 * choosing tests attach the pane to a store, raise the popup's signal and look at the events
 * collected in fieldUpdates. Files are real ones on disk, so expected owners and groups are read
 * back from the file system, and some cases branch on whether the process runs as root. The
 * account lists come from the fixture's users and groups, which a test sets before it draws.
 */
#include "app/info/permissionspane.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>

#include "app/info/infowindowevents.h"
#include "core/fs/attributeviews.h"
#include "core/fs/filesystem.h"
#include "support/app/infopanefixture.h"

namespace tarnwell {
namespace {

using namespace info;

// Flattens a popup into its titles so that order and grouping can be compared in one go.
// Separators take up an index and are counted by count(), so they have to appear in the list as
// well.
QStringList titles(const QComboBox *popup)
{
    QStringList out;
    for (int i = 0; i < popup->count(); ++i) {
        // Qt marks a separator in a combo box by this accessible description; its text alone would
        // not tell it from an untitled item.
        const bool separator = popup->itemData(i, Qt::AccessibleDescriptionRole).toString()
            == QLatin1String("separator");
        out << (separator ? QStringLiteral("---") : popup->itemText(i));
    }
    return out;
}

class PermissionsPaneTest : public test::InfoPaneTest {
protected:
    void SetUp() override
    {
        InfoPaneTest::SetUp();
        item = createFile("a.txt", "hello");
        // The lambdas read the members when called, so a test can still fill in users or groups
        // after SetUp has run.
        accounts = { [this] { return users; }, [this] { return groups; } };
    }

    // Read from disk because the owner depends on the account running the tests.
    QString ownerOf(const Path &path) const
    {
        return path.fileSystem()->posixAttributes(path)->owner();
    }
    QString groupOf(const Path &path) const
    {
        return path.fileSystem()->posixAttributes(path)->group();
    }

    // The pane is loaded here, before a test redraws or attaches it.
    std::unique_ptr<PermissionsPane> makePane()
    {
        auto pane = std::make_unique<PermissionsPane>();
        pane->windowDidLoad();
        return pane;
    }

    // Hides the base class overload that takes a list of paths, hence the qualified call.
    InfoWindowState stateFor(const Path &path, QMap<EditableField, FieldValue> changes = {})
    {
        return InfoPaneTest::stateFor({ path }, std::move(changes));
    }

    // Only a placeholder until SetUp stores the path of the created file.
    Path item { QByteArray("/") };
    // Left unset, this stands for accounts that can't be read, which is not the same as an empty
    // list.
    std::optional<QStringList> users;
    std::optional<QStringList> groups;
};

// ---- Permissions

struct AccessCase {
    friend void PrintTo(const AccessCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    mode_t mode;
    // Expected popup index for each class: 0 with neither read nor write, 1 with one of the two, 2
    // with both.
    int owner;
    int group;
    int global;
};

class PermissionsPaneAccessTest : public PermissionsPaneTest,
                                  public ::testing::WithParamInterface<AccessCase> { };

TEST_P(PermissionsPaneAccessTest, SelectsTheItemOfEachClassFromTheModeOnDisk)
{
    const AccessCase &c = GetParam();
    // The mode must be on disk before stateFor() and redraw() run. Even 0000 works without root,
    // since looking up a mode needs no permission on the file itself.
    ASSERT_EQ(::chmod(item.c_str(), c.mode), 0);
    auto pane = makePane();
    pane->redraw(stateFor(item));
    EXPECT_EQ(pane->ownerPermissionsPopup()->currentIndex(), c.owner);
    EXPECT_EQ(pane->groupPermissionsPopup()->currentIndex(), c.group);
    EXPECT_EQ(pane->globalPermissionsPopup()->currentIndex(), c.global);
    for (QLabel *marker : pane->permissionsChangedMarkers())
        EXPECT_TRUE(marker->isHidden());
}

// The index counts the read and write bits and leaves execute out. In 0711 the owner's 7 has both
// and gives 2, while the 1 of the group and of the others has neither and gives 0. In 0420 the
// owner has read alone and the group write alone, and both give 1.
INSTANTIATE_TEST_SUITE_P(, PermissionsPaneAccessTest,
    ::testing::Values(AccessCase { "rw_r_r", 0644, 2, 1, 1 },
        AccessCase { "writeOnlyOwner", 0200, 1, 0, 0 }, AccessCase { "none", 0000, 0, 0, 0 },
        AccessCase { "othersReadWrite", 0066, 0, 2, 2 },
        AccessCase { "executeIgnored", 0711, 2, 0, 0 },
        AccessCase { "groupWriteOnly", 0420, 1, 1, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

// Each popup carries the bits of its own class in octal, so read and write is 0600 for the owner,
// 0060 for the group and 0006 for the others.
TEST_F(PermissionsPaneTest, PermissionItemsCarryTheirPermissionValues)
{
    auto pane = makePane();
    const struct {
        QComboBox *popup;
        int values[3];
    } cases[] = { { pane->ownerPermissionsPopup(), { 0, 0400, 0600 } },
        { pane->groupPermissionsPopup(), { 0, 0040, 0060 } },
        { pane->globalPermissionsPopup(), { 0, 0004, 0006 } } };
    for (const auto &c : cases) {
        ASSERT_EQ(c.popup->count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.popup->itemData(i).toInt(), c.values[i]) << i;
    }
}

TEST_F(PermissionsPaneTest, ChoosingAPermissionFiresNothing)
{
    auto store = storeFor({ item });
    auto pane = makePane();
    pane->attach(*store);
    // Nothing in them is ever written, so they offer no choice that would look made.
    for (QComboBox *shown : { pane->ownerPermissionsPopup(), pane->groupPermissionsPopup(),
             pane->globalPermissionsPopup() })
        EXPECT_FALSE(shown->isEnabled());
    QComboBox *popup = pane->groupPermissionsPopup();
    popup->setCurrentIndex(2);
    // Changing the index from code doesn't emit activated(), which Qt keeps for a user's choice,
    // so the test raises it by hand. This works on a disabled popup too.
    Q_EMIT popup->activated(2);
    settle();
    EXPECT_TRUE(fieldUpdates.empty());
    EXPECT_TRUE(store->state().changes.isEmpty());
    for (QLabel *marker : pane->permissionsChangedMarkers())
        EXPECT_TRUE(marker->isHidden());
}

// ---- Owner and group

TEST_F(PermissionsPaneTest, OwnerPopupOffersTheDiskOwnerThenRootThenTheOtherUsers)
{
    // A file created by root belongs to root, but this test needs another owner to show in first
    // place. A group of -1 tells chown to leave the group as it is.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(item.c_str(), 65534, static_cast<gid_t>(-1)), 0);
    }
    const QString owner = ownerOf(item);
    ASSERT_NE(owner, QStringLiteral("root"));
    // The disk owner is placed third on purpose: it must move to the top and root to its own
    // section, neither may be repeated below, and bob and carol keep their order.
    users = QStringList { QStringLiteral("root"), QStringLiteral("bob"), owner,
        QStringLiteral("carol") };
    auto pane = makePane();
    pane->redraw(stateFor(item));
    EXPECT_EQ(
        titles(pane->ownerPopup()), (QStringList { owner, "---", "root", "---", "bob", "carol" }));
    EXPECT_EQ(pane->ownerPopup()->currentText(), owner);
    EXPECT_TRUE(pane->ownerChangedMarker()->isHidden());
}

TEST_F(PermissionsPaneTest, RootOwnerIsOfferedOnceAfterTheFirstSeparator)
{
    // A new file belongs to the effective user, so only a root process gets one owned by root
    // here. The popup then starts with a separator, as root is left to its own section.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs an item owned by root";
    users = QStringList { QStringLiteral("root"), QStringLiteral("bob") };
    auto pane = makePane();
    pane->redraw(stateFor(item));
    EXPECT_EQ(titles(pane->ownerPopup()), (QStringList { "---", "root", "---", "bob" }));
    EXPECT_EQ(pane->ownerPopup()->currentText(), QStringLiteral("root"));
}

TEST_F(PermissionsPaneTest, UnreadableAccountsOfferOnlyTheDiskValues)
{
    auto pane = makePane();
    pane->redraw(stateFor(item));
    const QString owner = ownerOf(item);
    // Root is offered even with no account list, so the expected titles depend on whether the disk
    // owner is root itself.
    const QStringList expected = owner == QLatin1String("root")
        ? QStringList { "---", "root", "---" }
        : QStringList { owner, "---", "root", "---" };
    EXPECT_EQ(titles(pane->ownerPopup()), expected);
    EXPECT_EQ(titles(pane->groupPopup()), QStringList { groupOf(item) });
    EXPECT_EQ(pane->groupPopup()->currentText(), groupOf(item));
}

// Sorting by character code puts capitals first, so Zeta comes before staff, and the repeated
// staff appears once.
TEST_F(PermissionsPaneTest, GroupsAreSortedByCodeAndThePendingOneSelected)
{
    groups = QStringList { QStringLiteral("wheel"), QStringLiteral("Zeta"), QStringLiteral("staff"),
        QStringLiteral("Admin"), QStringLiteral("staff") };
    auto pane = makePane();
    pane->redraw(stateFor(item, { { EditableField::group, "staff" } }));
    EXPECT_EQ(titles(pane->groupPopup()), (QStringList { "Admin", "Zeta", "staff", "wheel" }));
    EXPECT_EQ(pane->groupPopup()->currentText(), QStringLiteral("staff"));
    EXPECT_FALSE(pane->groupChangedMarker()->isHidden());
}

// The popup must not fall back to the disk owner, which would hide that an edit is pending: the
// index is -1 and the marker still shows.
TEST_F(PermissionsPaneTest, PendingValueNotOfferedSelectsNothing)
{
    auto pane = makePane();
    pane->redraw(stateFor(item, { { EditableField::owner, "nobody-here" } }));
    EXPECT_EQ(pane->ownerPopup()->currentIndex(), -1);
    EXPECT_FALSE(pane->ownerChangedMarker()->isHidden());
}

TEST_F(PermissionsPaneTest, AccountPopupsAreDisplayOnly)
{
    auto pane = makePane();
    EXPECT_FALSE(pane->ownerPopup()->isEnabled());
    EXPECT_FALSE(pane->groupPopup()->isEnabled());
}

TEST_F(PermissionsPaneTest, ChoosingAnOwnerMakesAPendingEditUntilTheDiskOwnerIsChosenAgain)
{
    const QString owner = ownerOf(item);
    users = QStringList { QStringLiteral("root"), QStringLiteral("bob") };
    auto store = storeFor({ item });
    auto pane = makePane();
    pane->attach(*store);
    QComboBox *popup = pane->ownerPopup();

    // A failed ASSERT leaves only this lambda, not the test, but it does keep an index of -1 from
    // being activated.
    const auto choose = [&](const QString &title) {
        const int index = popup->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
        settle();
    };

    choose(QStringLiteral("bob"));
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::owner);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue("bob"));
    EXPECT_EQ(popup->currentText(), QStringLiteral("bob"));
    EXPECT_FALSE(pane->ownerChangedMarker()->isHidden());

    // Going back to the disk owner still fires an event. It is the state that drops the edit,
    // because the value equals the one on disk, and the marker goes with it.
    choose(owner);
    EXPECT_EQ(fieldUpdates.back().value, FieldValue(owner));
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_EQ(popup->currentText(), owner);
    EXPECT_TRUE(pane->ownerChangedMarker()->isHidden());
}

TEST_F(PermissionsPaneTest, ChoosingAGroupFiresItsName)
{
    // The item's own group is listed too, so the popup also offers the value on disk before staff
    // is chosen. The event must carry the title, not an index.
    groups = QStringList { QStringLiteral("staff"), groupOf(item) };
    auto store = storeFor({ item });
    auto pane = makePane();
    pane->attach(*store);
    QComboBox *popup = pane->groupPopup();
    const int index = popup->findText(QStringLiteral("staff"));
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
    settle();
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::group);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue("staff"));
    EXPECT_FALSE(pane->groupChangedMarker()->isHidden());
}

// ---- Nothing to show

TEST_F(PermissionsPaneTest, NoDisplayedItemDrawsNothing)
{
    auto pane = makePane();
    InfoWindowState state = stateFor(item);
    // The path stays in the list; the index alone says that nothing is displayed.
    state.displayed = -1;
    pane->redraw(state);
    EXPECT_EQ(pane->ownerPopup()->count(), 0);
    EXPECT_EQ(pane->groupPopup()->count(), 0);
}

TEST_F(PermissionsPaneTest, ItemThatHasGoneClearsThePane)
{
    users = QStringList { QStringLiteral("bob") };
    auto pane = makePane();
    pane->redraw(stateFor(item, { { EditableField::owner, "bob" } }));
    // Makes sure that the marker was showing, so finding it hidden later proves that the pane was
    // cleared.
    ASSERT_FALSE(pane->ownerChangedMarker()->isHidden());
    ASSERT_EQ(::unlink(item.c_str()), 0);
    // The pending owner is passed again, yet the marker must go: with the file missing there is no
    // disk value left for the edit to differ from.
    pane->redraw(stateFor(item, { { EditableField::owner, "bob" } }));
    EXPECT_EQ(pane->ownerPopup()->count(), 0);
    EXPECT_EQ(pane->groupPopup()->count(), 0);
    EXPECT_EQ(pane->ownerPermissionsPopup()->currentIndex(), -1);
    EXPECT_TRUE(pane->ownerChangedMarker()->isHidden());
}

} // namespace
} // namespace tarnwell
