// libFuzzer target: see exerciseDropKeys in appinput_driver.h.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "appinput_driver.h"

// The parsers log what they skip; at thousands of inputs a second that is only noise.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!tarnwell::fuzzing::exerciseDropKeys(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
