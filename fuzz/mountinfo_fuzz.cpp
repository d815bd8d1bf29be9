// Feeds arbitrary bytes to the mount-table parser and the udev label decoder: they must
// never read out of bounds, whatever the table holds.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "core/platform/mounttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const auto &entry : tarnwell::parseMountInfo(text)) {
        if (!entry.mountPoint.startsWith('/'))
            __builtin_trap();
    }
    (void)tarnwell::decodeUdevLabel(text);
    return 0;
}
