// libFuzzer target: the loader hands out different forks (or nothing) on successive calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resourcefork_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!tarnwell::fuzzing::exerciseChanging(
            QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
