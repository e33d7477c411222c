/*
 * Division and square root with checked operands: divide reports a zero divisor through fault,
 * which throws run_stopped, while sqrt reports a negative and returns NaN.
 */
#include "console/arith.h"

#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"

namespace groupstat {

void fault(const char* kind)
{
    write_error("Floating point error: " + std::string(kind) + ".\n" + "Abnormal program termination\r\n");
    throw run_stopped{3};
}

long double divide(long double a, long double b)
{
    // NaN over zero passes through as NaN.
    if (b == 0 && !std::isnan(a))
        fault(a == 0 ? "Domain" : "Divide by 0");
    return a / b;
}

long double sqrt(double a)
{
    if (a < 0) {
        write_error("sqrt: DOMAIN error\n");
        return std::numeric_limits<long double>::quiet_NaN();
    }
    return std::sqrt(static_cast<long double>(a));
}

}  // namespace groupstat
