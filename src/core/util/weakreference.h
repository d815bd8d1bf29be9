#pragma once
// Holds an object without keeping it alive, for lists of observers that must not outlive
// what they watch. value() gives the object while someone else still owns it, else null.
// Not synchronised beyond what std::weak_ptr itself gives.

#include <memory>

namespace tarnwell {

template <typename T> class WeakReference {
public:
    WeakReference() = default;
    explicit WeakReference(const std::shared_ptr<T> &value)
        : m_value(value)
    { }

    std::shared_ptr<T> value() const { return m_value.lock(); }
    void setValue(const std::shared_ptr<T> &value) { m_value = value; }

private:
    std::weak_ptr<T> m_value;
};

} // namespace tarnwell
