// Arithmetic services: the extended-precision square root and the faults of a division
// that has no defined result.
#pragma once

namespace groupstat {

struct console;

// A division without a defined result. kind is "Domain" or "Divide by 0", as the fault
// report names it. Thrown by divide(); a plain run ends with the report and status 3, the
// worked sheet goes on without the figure.
struct arith_fault {
    const char* kind;
};

// Writes "Floating point error: <kind>." and "Abnormal program termination" to standard
// error.
void report_fault(console& con, const char* kind);

// a / b in extended precision. A zero divisor throws arith_fault, "Domain" for 0/0 and
// "Divide by 0" otherwise, unless a is not-a-number, which gives not-a-number.
long double divide(long double a, long double b);

// The square root of a in extended precision. A negative a writes "sqrt: DOMAIN error"
// to standard error on `domain_errors` (none when null) and gives a positive quiet
// not-a-number; the run goes on.
long double sqrt(double a, console* domain_errors);

}  // namespace groupstat
