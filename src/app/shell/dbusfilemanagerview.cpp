/*
 * Sends ShowItems and ShowItemProperties to the file manager over the session bus. Both go through
 * callFileManager, which returns once the call is sent and reports a failure from the reply
 * handler. Success calls nothing back. The log gets the peer's message, while the user's text
 * comes from fileManagerFailure.
 */
#include "app/shell/dbusfilemanagerview.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// What the user reads when the bus has nobody to answer for the file manager, else the file
// manager's own message, cut to a size fit to show.
QString fileManagerFailure(const QDBusError &error)
{
    if (error.type() == QDBusError::ServiceUnknown
        || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return localized(
            QT_TRANSLATE_NOOP("Localizable", "No file manager is available on the session bus"));
    return plaintext::fromPeer(error.message());
}

void callFileManager(const QString &method, const QStringList &uris, FileManagerView::Failed failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        TW_LOG_ERROR("file manager call failed. method={} items=[{}] error=no session bus", method,
            uris.join(QStringLiteral(", ")));
        // Without a bus the callback runs before this function returns, so a caller must be ready
        // for it at once.
        failed(localized(
            QT_TRANSLATE_NOOP("Localizable", "There is no session bus to reach a file manager")));
        return;
    }
    QDBusMessage message
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), method);
    // The interface's methods take a list of URIs and a startup ID, so the second argument has to
    // be there for the signature to match.
    message << uris << QString();
    // The watcher has no parent and is its own connection context; it lives until the handler
    // below deletes it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [method, uris, failed = std::move(failed)](QDBusPendingCallWatcher *call) {
            if (call->isError()) {
                TW_LOG_ERROR("file manager call failed. method={} items=[{}] error={}", method,
                    uris.join(QStringLiteral(", ")), plaintext::fromPeer(call->error().message()));
                failed(fileManagerFailure(call->error()));
            }
            // Deferred, because the watcher is still emitting its signal here.
            call->deleteLater();
        });
}

} // namespace

void DBusFileManagerView::showItems(const QStringList &uris, Failed failed)
{
    callFileManager(QStringLiteral("ShowItems"), uris, std::move(failed));
}

void DBusFileManagerView::showItemProperties(const QStringList &uris, Failed failed)
{
    callFileManager(QStringLiteral("ShowItemProperties"), uris, std::move(failed));
}

} // namespace tarnwell
