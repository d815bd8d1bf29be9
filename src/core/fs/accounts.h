#pragma once
// The names of the local users and groups, offered as an item's owner and group. Read from
// /etc/passwd and /etc/group on every call, in file order, never through NSS enumeration
// (which may reach the network, and the callers read these on every redraw). NIS "+"/"-"
// lines and names beginning with "_" (system accounts) are left out. A file that cannot be
// read gives nothing and logs one error line. Any thread.

#include <optional>

#include <QString>
#include <QStringList>

namespace tarnwell {

std::optional<QStringList> allUsers();
std::optional<QStringList> allGroups();

namespace accounts {
// The same from other files, for tests.
std::optional<QStringList> usersFrom(const QString &passwdPath);
std::optional<QStringList> groupsFrom(const QString &groupPath);
} // namespace accounts

} // namespace tarnwell
