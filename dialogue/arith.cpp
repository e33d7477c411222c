#include "dialogue/arith.h"

#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"

namespace groupstat {

namespace {

bool faults_held = false;
// Whether a held fault has ended what a plain run would have computed: messages from
// past that point are not a plain run's.
bool past_fault = false;

}  // namespace

held_faults::held_faults() : was_held_(faults_held)
{
    faults_held = true;
    past_fault = false;
}

held_faults::~held_faults()
{
    faults_held = was_held_;
    past_fault = false;
}

void fault(const char* kind)
{
    if (faults_held) {
        past_fault = true;
        throw held_fault{kind};
    }
    report_fault(kind);
    throw run_stopped{3};
}

void report_fault(const char* kind)
{
    write_error("Floating point error: " + std::string(kind) + ".\n" + "Abnormal program termination\r\n");
}

long double divide(long double a, long double b)
{
    if (b == 0 && !std::isnan(a))
        fault(a == 0 ? "Domain" : "Divide by 0");
    return a / b;
}

long double sqrt(double a)
{
    if (a < 0) {
        if (!past_fault)
            write_error("sqrt: DOMAIN error\n");
        return std::numeric_limits<long double>::quiet_NaN();
    }
    return std::sqrt(static_cast<long double>(a));
}

}  // namespace groupstat
