// Whole runs at the largest size: 32767 observations, all distinct or all alike.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "entry/run.h"

namespace {

std::string input_with(int classes, bool distinct)
{
    std::string input = "32767 " + std::to_string(classes) + "\n";
    for (int i = 0; i < classes; ++i)
        input += i == 0 ? "-32768 32767\n" : "0 0\n";
    for (int k = 0; k < 32767; ++k)
        input += std::to_string(distinct ? 32767 - 2 * k : 7) + ' ';
    return input;
}

void run_input(benchmark::State& state, const std::string& input)
{
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(groupstat::run({}, in, out, err, {}));
    }
}

void BM_DistinctValuesOneClass(benchmark::State& state) { run_input(state, input_with(1, true)); }
void BM_EqualValuesOneClass(benchmark::State& state) { run_input(state, input_with(1, false)); }
void BM_DistinctValuesTwentyClasses(benchmark::State& state) { run_input(state, input_with(20, true)); }

}  // namespace

BENCHMARK(BM_DistinctValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctValuesTwentyClasses)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
