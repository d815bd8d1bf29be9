/*
 * Makes an item's identity from a single statx call.
 */
#include "core/fs/mountid.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tarnwell {

std::optional<ItemIdentity> identityAt(int dirFd, const char *name, int flags)
{
    struct statx st { };
    if (::statx(dirFd, name, flags, STATX_INO | STATX_MNT_ID, &st) != 0)
        return std::nullopt;
    // Major 8, minor 1 gives 0x800000001.
    const uint64_t device = uint64_t(st.stx_dev_major) << 32 | st.stx_dev_minor;
    // The returned mask, not the request, tells whether stx_mnt_id was filled.
    const uint64_t mount
        = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : (device | (uint64_t(1) << 63));
    return ItemIdentity { mount, device, st.stx_ino };
}

} // namespace tarnwell
