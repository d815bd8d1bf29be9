// libFuzzer target: see exerciseFinderPlists in finderplist_driver.h.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "finderplist_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!tarnwell::fuzzing::exerciseFinderPlists(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
