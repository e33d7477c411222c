// A growable run of bytes whose new room is left as it is rather than zeroed: a reading
// buffer is written before it is read, and zeroing a megabyte costs a small run more
// than its reading does.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace groupstat {

class byte_buffer {
public:
    byte_buffer() = default;
    explicit byte_buffer(std::size_t size) : bytes_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    char& operator[](std::size_t k) { return bytes_[k]; }
    char operator[](std::size_t k) const { return bytes_[k]; }

    // Keeps the bytes held; room beyond them is left unwritten.
    void resize(std::size_t size)
    {
        if (size > size_) {
            auto grown = std::make_unique_for_overwrite<char[]>(size);
            if (size_ > 0)
                std::memcpy(grown.get(), bytes_.get(), size_);
            bytes_ = std::move(grown);
        }
        size_ = size;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

}  // namespace groupstat
