// A part of a value that most values never need, allocated the first time it is asked for
// and copied with the value, so what holds it pays a pointer until then.
#pragma once

#include <memory>

namespace groupstat {

template <class T>
class lazy_part {
public:
    lazy_part() = default;
    lazy_part(const lazy_part& other) : part_(other.part_ ? std::make_unique<T>(*other.part_) : nullptr) {}
    lazy_part(lazy_part&&) noexcept = default;
    lazy_part& operator=(const lazy_part& other)
    {
        if (this != &other)
            part_ = other.part_ ? std::make_unique<T>(*other.part_) : nullptr;
        return *this;
    }
    lazy_part& operator=(lazy_part&&) noexcept = default;
    ~lazy_part() = default;

    // The part, made (value-initialized) where there is none yet.
    T& get()
    {
        if (!part_)
            part_ = std::make_unique<T>();
        return *part_;
    }
    // The part where it has been made, else null.
    const T* find() const { return part_.get(); }

private:
    std::unique_ptr<T> part_;
};

}  // namespace groupstat
