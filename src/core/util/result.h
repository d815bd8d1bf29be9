#pragma once
// Error values of the core library: `Error` carries an errno-style code and a message,
// `Result<T>` holds a value or an `Error` (the shape of std::expected, which GCC 12 lacks
// in C++20), and `FileSystemError` is the one exception type for operations that throw.

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <QString>

namespace tarnwell {

struct Error {
    int code = 0; // errno value, or one of our own codes above the errno range
    QString message; // strerror text or our own

    static Error fromErrno(int err)
    {
        return Error { err, QString::fromLocal8Bit(std::strerror(err)) };
    }
    static Error fromErrno() { return fromErrno(errno); }

    friend bool operator==(const Error &, const Error &) = default;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_v(std::move(value))
    { }
    Result(Error error)
        : m_v(std::move(error))
    { }

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_v); }
    const T &value() const & { return std::get<0>(m_v); }
    T &&value() && { return std::get<0>(std::move(m_v)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(m_v); }

    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_v;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    { }

    static Result success() { return {}; }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

// Thrown by the operations that are documented to throw.
class FileSystemError : public std::exception {
public:
    explicit FileSystemError(Error error)
        : m_error(std::move(error))
        , m_what(m_error.message.toStdString())
    { }

    const Error &error() const { return m_error; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Error m_error;
    std::string m_what;
};

} // namespace tarnwell
