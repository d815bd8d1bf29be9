#include "app/shell/dbusfilemanagerview.h"

#include <optional>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "support/waitfor.h"

namespace tarnwell {
namespace {

// The real bus client, on whatever session bus the test has (a private one under
// dbus-run-session, or none): with nobody owning the file manager's name the request fails
// with a reason the user can read. A bus that has or can start a file manager is left alone.
TEST(DBusFileManagerViewTest, SaysWhyWhenNoFileManagerAnswers)
{
    const QString name = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
        if (bus.interface()->isServiceRegistered(name)
            || (activatable.isValid() && activatable.value().contains(name)))
            GTEST_SKIP() << "this session bus has a file manager; tests never call it";
    }
    const QString expected = bus.isConnected()
        ? QStringLiteral("No file manager is available on the session bus")
        : QStringLiteral("There is no session bus to reach a file manager");
    for (const bool properties : { false, true }) {
        SCOPED_TRACE(properties ? "properties" : "show items");
        DBusFileManagerView view;
        std::optional<QString> reason;
        const QStringList uris { QStringLiteral("file:///tmp") };
        auto failed = [&reason](const QString &why) { reason = why; };
        if (properties)
            view.showItemProperties(uris, failed);
        else
            view.showItems(uris, failed);
        TW_TRY_VERIFY(reason.has_value());
        EXPECT_EQ(*reason, expected);
    }
}

} // namespace
} // namespace tarnwell
