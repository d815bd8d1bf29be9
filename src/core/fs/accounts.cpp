#include "core/fs/accounts.h"

#include <QFile>

#include "core/util/log.h"

namespace tarnwell {
namespace {

enum class Kind { users, groups };

// The first field of every account line. Comments, blank lines, NIS inclusions and
// exclusions and lines without fields name no local account.
std::optional<QStringList> namesFrom(const QString &path, Kind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // "OpenDirectory" stays word for word: log readers search for these lines.
        if (kind == Kind::users)
            TW_LOG_ERROR("failed to read OpenDirectory for users. error=[{}]", file.errorString());
        else
            TW_LOG_ERROR("failed to read OpenDirectory for groups. error=[{}]", file.errorString());
        return std::nullopt;
    }
    QStringList names;
    const QByteArray contents = file.readAll();
    for (const QByteArray &line : contents.split('\n')) {
        if (line.isEmpty() || line.startsWith('#') || line.startsWith('+') || line.startsWith('-'))
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QString name = QFile::decodeName(line.left(colon));
        if (kind == Kind::users)
            TW_LOG_VERBOSE("filtering username. name=[{}]", name);
        else
            TW_LOG_VERBOSE("filtering group name. name=[{}]", name);
        if (!name.startsWith(QLatin1Char('_')))
            names.append(name);
    }
    return names;
}

} // namespace

std::optional<QStringList> accounts::usersFrom(const QString &passwdPath)
{
    return namesFrom(passwdPath, Kind::users);
}

std::optional<QStringList> accounts::groupsFrom(const QString &groupPath)
{
    return namesFrom(groupPath, Kind::groups);
}

std::optional<QStringList> allUsers() { return accounts::usersFrom(QStringLiteral("/etc/passwd")); }

std::optional<QStringList> allGroups()
{
    return accounts::groupsFrom(QStringLiteral("/etc/group"));
}

} // namespace tarnwell
