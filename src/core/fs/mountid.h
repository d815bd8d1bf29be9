#pragma once
// Where an item lies, for walks that must stay on one mount: statx's mount id, which tells
// a bind mount from the mount it shows (they share a device), with the device and inode.
// Kernels without mount ids give the device in its place, marked by the top bit so that it
// never equals a real id. Any thread; no state.

#include <cstdint>
#include <optional>

namespace tarnwell {

struct ItemIdentity {
    uint64_t mount = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    friend bool operator==(const ItemIdentity &, const ItemIdentity &) = default;
};

// statx of `name` in `dirFd` with `flags` (AT_EMPTY_PATH, AT_SYMLINK_NOFOLLOW); none when it
// fails, with errno set.
std::optional<ItemIdentity> identityAt(int dirFd, const char *name, int flags);

} // namespace tarnwell
