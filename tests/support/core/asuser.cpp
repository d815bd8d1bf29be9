// Switching the effective user and group for part of a test, and back to root.

#include "support/asuser.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tarnwell::test {

namespace {

// Root's supplementary groups, put back when the last switch ends.
std::vector<gid_t> &savedGroups()
{
    static std::vector<gid_t> groups;
    return groups;
}

// Back to root first: only root may set the group ids again.
bool restoreRoot(gid_t gid)
{
    return ::seteuid(0) == 0 && ::setegid(gid) == 0
        && ::setgroups(savedGroups().size(), savedGroups().data()) == 0;
}

} // namespace

AsUser::AsUser(const char *account)
    : m_previousGid(::getegid())
    , m_uid(::geteuid())
    , m_gid(::getegid())
{
    if (::geteuid() != 0)
        return; // already unprivileged
    struct passwd pw;
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwnam_r(account, &pw, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        m_error = std::string("no account named ") + account;
        return;
    }
    const int count = ::getgroups(0, nullptr);
    savedGroups().assign(static_cast<size_t>(count > 0 ? count : 0), 0);
    if (count > 0 && ::getgroups(count, savedGroups().data()) < 0)
        savedGroups().clear();
    if (::setgroups(0, nullptr) != 0 || ::setegid(pw.pw_gid) != 0 || ::seteuid(pw.pw_uid) != 0) {
        m_error = std::string("cannot switch to ") + account + ": " + std::strerror(errno);
        restoreRoot(m_previousGid);
        return;
    }
    m_switched = true;
    m_uid = pw.pw_uid;
    m_gid = pw.pw_gid;
}

AsUser::~AsUser()
{
    if (!m_switched)
        return;
    if (!restoreRoot(m_previousGid))
        ADD_FAILURE() << "cannot return to root: " << std::strerror(errno);
}

void asUser(const char *account, const std::function<void()> &block)
{
    AsUser as(account);
    if (!as.ok()) {
        ADD_FAILURE() << as.error();
        return;
    }
    block();
}

} // namespace tarnwell::test
