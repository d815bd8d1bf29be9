#pragma once
// The libFuzzer entry points of a target whose work is one driver function
// `bool exercise(const QByteArray &input)`: each input goes to it, a false answer aborts (a
// finding), and the parsers' log stays off (at thousands of inputs a second it is only noise).
//
//   #include "fuzz_entry.h"
//   TARNWELL_FUZZ_TARGET(tarnwell::fuzzing::exerciseDropKeys)

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include <QByteArray>

#define TARNWELL_FUZZ_TARGET(exercise)                                                             \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                           \
    {                                                                                              \
        spdlog::set_level(spdlog::level::off);                                                     \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                        \
    {                                                                                              \
        if (!exercise(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))          \
            std::abort();                                                                          \
        return 0;                                                                                  \
    }
