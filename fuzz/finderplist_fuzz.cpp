// Feeds arbitrary bytes to the readers of the Finder's property-list attributes (comment,
// tag names): they must answer or refuse, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "core/fs/findercomment.h"
#include "core/fs/findertags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)tarnwell::FinderComment::decode(bytes);
    (void)tarnwell::FinderTags::decodeNames(bytes);
    return 0;
}
