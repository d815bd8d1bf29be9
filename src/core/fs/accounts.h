#pragma once
// The names of the local users and groups, offered as an item's owner and group. Read from
// /etc/passwd and /etc/group on every call, in file order, never through NSS enumeration
// (which may reach the network, and the callers read these on every redraw), and parsed as
// glibc's files backend reads them, so that every name offered is an account the system
// knows by that name and id: blanks before an entry are dropped, comment and blank lines
// skipped, a line ends at its first NUL, and one whose fields do not parse (name, password,
// then decimal ids) is no account. Of entries sharing a name or an id the first is the
// account, so a later one is not offered. NIS "+"/"-" lines, empty names and names beginning
// with "_" (system accounts) are left out. A file that cannot be read gives nothing and logs
// one error line. Any thread.

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

// The names as text for display (decoded as file names are: bytes that are not UTF-8 show
// as replacement characters, so two such names may look alike).
std::optional<QStringList> allUsers();
std::optional<QStringList> allGroups();

namespace accounts {
// The names, byte for byte, from the given files.
std::optional<QList<QByteArray>> usersFrom(const QString &passwdPath);
std::optional<QList<QByteArray>> groupsFrom(const QString &groupPath);
} // namespace accounts

} // namespace tarnwell
