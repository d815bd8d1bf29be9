#pragma once
// Logging for the whole code base. Lines go to spdlog's default logger with the function,
// source file and line of the call; the log set-up decides which sinks and levels exist.
// Messages are lower-case sentences followed by key=value pairs, e.g.
//   TW_LOG_ERROR("failed to get directory contents. error={}", error.message);
// QString and QByteArray values format directly, and so does a Path (its header says how).
// Any thread.

#include <spdlog/spdlog.h>

#include "core/util/qtformat.h"

// Levels: verbose = trace, then debug, info, warning, error. The arguments are evaluated only
// when the level is logged: some describe every path of a large list.
#define TW_LOG_AT(level, ...)                                                                      \
    do {                                                                                           \
        if (spdlog::default_logger_raw()->should_log(level))                                       \
            spdlog::default_logger_raw()->log(                                                     \
                spdlog::source_loc { __FILE__, __LINE__, static_cast<const char *>(__func__) },    \
                level, __VA_ARGS__);                                                               \
    } while (false)
#define TW_LOG_VERBOSE(...) TW_LOG_AT(spdlog::level::trace, __VA_ARGS__)
#define TW_LOG_DEBUG(...) TW_LOG_AT(spdlog::level::debug, __VA_ARGS__)
#define TW_LOG_INFO(...) TW_LOG_AT(spdlog::level::info, __VA_ARGS__)
#define TW_LOG_WARNING(...) TW_LOG_AT(spdlog::level::warn, __VA_ARGS__)
#define TW_LOG_ERROR(...) TW_LOG_AT(spdlog::level::err, __VA_ARGS__)
