// Pieces of an output made by several threads at once and taken in their order: a thread
// makes the next run of pieces, and the calling thread takes each run at its turn, with a
// bounded number of runs made ahead of it.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace groupstat {

namespace ordered_detail {

// Pieces a thread makes at a time: enough that taking them costs little beside making them.
inline constexpr std::size_t run_pieces = 64;

template <class T>
struct runs {
    std::size_t count;
    std::size_t total;
    std::size_t ahead;  // runs made at most ahead of the one taken
    const std::function<T(std::size_t)>& make;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t handed = 0;  // runs handed to threads
    std::size_t taken = 0;   // runs taken
    bool stopped = false;
    std::vector<std::vector<T>> made;  // run r's pieces in r % ahead
    std::vector<char> ready;
    std::exception_ptr failure;
};

template <class T>
void make_runs(runs<T>& o)
{
    std::unique_lock<std::mutex> lock(o.mutex);
    for (;;) {
        o.changed.wait(lock, [&o] { return o.stopped || o.handed == o.total || o.handed < o.taken + o.ahead; });
        if (o.stopped || o.handed == o.total)
            return;
        const std::size_t r = o.handed++;
        lock.unlock();
        std::vector<T> made;
        std::exception_ptr failure;
        try {
            for (std::size_t i = r * run_pieces; i < std::min(o.count, (r + 1) * run_pieces); ++i)
                made.push_back(o.make(i));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            o.failure = failure;
            o.stopped = true;
        }
        o.made[r % o.ahead] = std::move(made);
        o.ready[r % o.ahead] = 1;
        o.changed.notify_all();
    }
}

// Each run handed to `take` in its turn; stops early where a thread failed.
template <class T>
void take_runs(runs<T>& o, const std::function<void(T&)>& take)
{
    for (std::size_t r = 0; r < o.total; ++r) {
        std::unique_lock<std::mutex> lock(o.mutex);
        o.changed.wait(lock, [&o, r] { return o.stopped || o.ready[r % o.ahead] != 0; });
        if (o.stopped)
            return;
        std::vector<T> made = std::move(o.made[r % o.ahead]);
        o.ready[r % o.ahead] = 0;
        lock.unlock();
        for (T& piece : made)
            take(piece);
        lock.lock();
        o.taken = r + 1;
        o.changed.notify_all();
    }
}

}  // namespace ordered_detail

// make(0) ... make(count - 1), made on up to `threads` threads, handed to `take` in that
// order on the calling thread. What `make` or `take` throws is thrown here, once every
// thread has stopped.
template <class T>
void take_in_order(std::size_t count, unsigned threads, const std::function<T(std::size_t)>& make,
                   const std::function<void(T&)>& take)
{
    using ordered_detail::run_pieces;
    const std::size_t total = (count + run_pieces - 1) / run_pieces;
    if (threads <= 1 || total <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            T piece = make(i);
            take(piece);
        }
        return;
    }
    ordered_detail::runs<T> o{count, total, 2 * std::size_t{threads}, make, {}, {}, 0, 0, false, {}, {}, nullptr};
    o.made.resize(o.ahead);
    o.ready.assign(o.ahead, 0);
    std::vector<std::thread> helpers;
    std::exception_ptr failure;
    try {
        for (std::size_t t = 0; t < std::min<std::size_t>(threads, total); ++t)
            helpers.emplace_back([&o] { ordered_detail::make_runs(o); });
        ordered_detail::take_runs(o, take);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(o.mutex);
        o.stopped = true;
        if (!failure)
            failure = o.failure;
    }
    o.changed.notify_all();
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Pieces of text, so made, written to `out` in their order.
void write_in_order(std::size_t count, unsigned threads, const std::function<std::string(std::size_t)>& piece,
                    const std::function<void(std::string_view)>& out);

}  // namespace groupstat
