/*
 * Division and square root that treat bad operands differently: a zero divisor throws an
 * arith_fault naming its kind, while a negative root yields a NaN, with a message only if a
 * console is given.
 */
#include "dialogue/arith.h"

#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"

namespace groupstat {

void report_fault(console& con, const char* kind)
{
    write_error(con, "Floating point error: " + std::string(kind) + ".\n" + "Abnormal program termination\r\n");
}

long double divide(long double a, long double b)
{
    // A NaN dividend passes through as NaN; 0 / 0 throws "Domain", 5 / 0 "Divide by 0".
    if (b == 0 && !std::isnan(a))
        throw arith_fault{a == 0 ? "Domain" : "Divide by 0"};
    return a / b;
}

long double sqrt(double a, console* domain_errors)
{
    if (a < 0) {
        if (domain_errors != nullptr)
            write_error(*domain_errors, "sqrt: DOMAIN error\n");
        return std::numeric_limits<long double>::quiet_NaN();
    }
    return std::sqrt(static_cast<long double>(a));
}

}  // namespace groupstat
