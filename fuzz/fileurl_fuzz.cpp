// libFuzzer target: see exerciseFileUrls in appinput_driver.h.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "appinput_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!tarnwell::fuzzing::exerciseFileUrls(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
