#pragma once
// Small helpers over lists: the present elements of a list of optionals, a list without
// repeats, and whether any element satisfies a predicate. Pure; any thread.

#include <optional>
#include <vector>

namespace tarnwell {

// The present elements, in order.
template <typename T> std::vector<T> compact(const std::vector<std::optional<T>> &list)
{
    std::vector<T> out;
    for (const auto &element : list) {
        if (element)
            out.push_back(*element);
    }
    return out;
}

// Each element kept at its first occurrence, in order. Needs only equality: every element is
// compared with the ones already kept.
template <typename T> std::vector<T> distinct(const std::vector<T> &list)
{
    std::vector<T> out;
    for (const auto &element : list) {
        bool seen = false;
        for (const auto &kept : out) {
            if (kept == element) {
                seen = true;
                break;
            }
        }
        if (!seen)
            out.push_back(element);
    }
    return out;
}

// True as soon as one element satisfies the predicate; an exception from the predicate
// passes to the caller.
template <typename Range, typename Predicate>
bool anySatisfy(const Range &range, Predicate &&predicate)
{
    for (const auto &element : range) {
        if (predicate(element))
            return true;
    }
    return false;
}

} // namespace tarnwell
