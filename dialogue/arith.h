// Arithmetic services: the extended-precision square root and the fault report that ends
// a run when a division has no defined result.
#pragma once

namespace groupstat {

// Writes "Floating point error: <kind>." and "Abnormal program termination" to standard
// error and ends the run with status 3. kind is "Domain", "Divide by 0", "Overflow" or
// "Denormal".
[[noreturn]] void fault(const char* kind);

// The same report, for a run that ends itself.
void report_fault(const char* kind);

// Thrown by fault() instead of the report while a held_faults lives, for a caller that
// goes on without the figure and reports the first fault itself.
struct held_fault {
    const char* kind;
};
class held_faults {
public:
    held_faults();
    ~held_faults();
    held_faults(const held_faults&) = delete;
    held_faults& operator=(const held_faults&) = delete;

private:
    bool was_held_;
};

// a / b in extended precision. A zero divisor is a fault, "Domain" for 0/0 and
// "Divide by 0" otherwise, unless a is not-a-number, which gives not-a-number.
long double divide(long double a, long double b);

// The square root of a in extended precision. A negative a writes "sqrt: DOMAIN error"
// to standard error and gives a positive quiet not-a-number; the run goes on.
long double sqrt(double a);

}  // namespace groupstat
