/*
 * Reads and writes named settings through one QSettings object, refusing unusable keys before they
 * reach it. string and boolean build on value and narrow its result by stored type. setValue and
 * remove change the value in memory, call keepPrivate and then sync, in that order; only setValue
 * reports a failure.
 */
#include "core/platform/userdefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QSettings>

#include "core/platform/privatefiles.h"

namespace tarnwell {

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName()))
    , m_ownFolder(true)
{ }

UserDefaults::UserDefaults(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{ }

UserDefaults::~UserDefaults() = default;

bool UserDefaults::isUsableKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(u'/') && !key.contains(u'\\');
}

std::optional<QVariant> UserDefaults::value(const QString &key) const
{
    if (!isUsableKey(key) || !m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const auto v = value(key);
    // An INI value with an unquoted comma, such as a, b, is read as a string list and so counts as
    // absent here.
    if (!v || v->metaType().id() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

bool UserDefaults::boolean(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return false;
    // A value set in this process may still be a Bool, while one read from the file is text: "
    // TRUE " becomes "true" and passes, "yes" does not.
    switch (v->metaType().id()) {
    case QMetaType::Bool:
        return v->toBool();
    case QMetaType::QString: {
        const QString text = v->toString().trimmed().toLower();
        return text == QStringLiteral("true") || text == QStringLiteral("1");
    }
    default:
        return false;
    }
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!isUsableKey(key))
        return false;
    // Read before the overwrite so that a failed sync can be undone; an invalid QVariant means the
    // key was absent, and the undo then removes it.
    const QVariant previous = m_settings->value(key);
    m_settings->setValue(key, value);
    keepPrivate();
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // Keep what is read back in step with the file.
    if (previous.isValid())
        m_settings->setValue(key, previous);
    else
        m_settings->remove(key);
    return false;
}

void UserDefaults::remove(const QString &key)
{
    if (!isUsableKey(key))
        return;
    m_settings->remove(key);
    keepPrivate();
    m_settings->sync();
}

void UserDefaults::keepPrivate() const
{
    // QSettings keeps the permissions of the file it replaces; a failure here shows in sync.
    const QFileInfo file(m_settings->fileName());
    // m_ownFolder is true just for the process's own settings; for a given INI file the folder is
    // passed with false.
    if (privatefiles::makeFolder(QFile::encodeName(file.absolutePath()), m_ownFolder))
        (void)privatefiles::makeFile(QFile::encodeName(file.absoluteFilePath()));
}

QString UserDefaults::fileName() const { return m_settings->fileName(); }

} // namespace tarnwell
