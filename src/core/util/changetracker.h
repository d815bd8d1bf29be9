#pragma once
// A value together with the value it started from, for editors that show what changed. Plain
// data with no operations of its own; not synchronised.

#include <optional>

namespace tarnwell {

template <typename T> struct ChangeTracker {
    std::optional<T> originalValue;
    std::optional<T> value;

    friend bool operator==(const ChangeTracker &, const ChangeTracker &) = default;
};

} // namespace tarnwell
