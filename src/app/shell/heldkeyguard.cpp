#include "app/shell/heldkeyguard.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tarnwell {

HeldKeyGuard::HeldKeyGuard(const QList<quint32> &nativeScanCodes, IsDown isDown, QObject *parent)
    : QObject(parent)
    , m_keys(nativeScanCodes.begin(), nativeScanCodes.end())
    , m_isDown(std::move(isDown))
{
    m_keys.remove(0); // no key
    if (!m_isDown)
        m_keys.clear();
    if (!m_keys.isEmpty())
        QCoreApplication::instance()->installEventFilter(this);
}

HeldKeyGuard::~HeldKeyGuard()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool HeldKeyGuard::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationStateChange
        && static_cast<QApplicationStateChangeEvent *>(event)->applicationState()
            == Qt::ApplicationActive) {
        letGoOfReleasedKeys();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const quint32 code = static_cast<QKeyEvent *>(event)->nativeScanCode();
    if (!m_keys.contains(code))
        return false;
    if (m_isDown(code)) {
        // Accepting the override keeps a shortcut from taking the repeat.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
    letGo(code);
    // The release of a press that went elsewhere.
    return type == QEvent::KeyRelease;
}

void HeldKeyGuard::letGo(quint32 code)
{
    m_keys.remove(code);
    if (m_keys.isEmpty())
        QCoreApplication::instance()->removeEventFilter(this);
}

void HeldKeyGuard::letGoOfReleasedKeys()
{
    const QSet<quint32> keys = m_keys;
    for (const quint32 code : keys) {
        if (!m_isDown(code))
            letGo(code);
    }
}

} // namespace tarnwell
