// libFuzzer target: the input is a resource fork whose bytes stay the same between calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resourcefork_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!tarnwell::fuzzing::exerciseStable(
            QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
