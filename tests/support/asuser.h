#pragma once
// Runs part of a test as an unprivileged user, so permission failures happen even though CI
// runs the suite as root. While an AsUser lives, the process's effective user and group are
// those of the named account (supplementary groups dropped); the destructor restores root's.
// When the suite does not run as root it is unprivileged already and nothing changes.
// Effective ids are process-wide: use it only from the test's own thread, with no workers
// touching the disk meanwhile.

#include <functional>
#include <string>

#include <sys/types.h>

namespace tarnwell::test {

class AsUser {
public:
    explicit AsUser(const char *account = "nobody");
    ~AsUser();
    AsUser(const AsUser &) = delete;
    AsUser &operator=(const AsUser &) = delete;

    // False when the switch failed (unknown account, no permission); see error().
    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }

    // The ids the block runs with.
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

private:
    bool m_switched = false;
    gid_t m_previousGid;
    uid_t m_uid;
    gid_t m_gid;
    std::string m_error;
};

// Runs `block` as the account; a failed switch is reported as a test failure and the block
// does not run.
void asUser(const char *account, const std::function<void()> &block);
inline void asUnprivilegedUser(const std::function<void()> &block) { asUser("nobody", block); }

} // namespace tarnwell::test
