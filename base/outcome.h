// Errors a user can cause, carried as values from where they are found to the one place
// that reports them: the run driver writes the message and ends with the status.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace groupstat {

// What to tell the user (one or more lines split by line feeds, each reported with the
// program's name) and the exit status the run ends with.
struct run_error {
    std::string message;
    int status = 1;
};

// A value or the error that stopped it.
template <class T>
class outcome {
public:
    outcome(T value) : v_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    outcome(run_error e) : v_(std::move(e)) {}  // NOLINT(google-explicit-constructor)
    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const run_error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, run_error> v_;
};

}  // namespace groupstat
