#pragma once
// The base of every value fired on a store. Events are immutable once made and travel as
// shared pointers to const, so one event can be queued, reduced and handed to middleware on
// other threads without copies. Reducers tell events apart with as<T>() (a dynamic_cast).

#include <memory>

namespace tarnwell {

class Event {
public:
    virtual ~Event() = default;

    // This event as a T, or null when it is of another type.
    template <class T> const T *as() const { return dynamic_cast<const T *>(this); }
};

using EventPtr = std::shared_ptr<const Event>;

} // namespace tarnwell
