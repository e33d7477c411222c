// Whole runs at the largest size, 32767 observations, all distinct or all alike; and the
// two hot steps of a run alone: filing observations and ordering each class's values.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "dialogue/insert.h"
#include "dialogue/record.h"
#include "entry/run.h"
#include "dialogue/class_columns.h"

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

// Twenty classes of 3277 values each, the observations spread over all of them.
void twenty_classes()
{
    groupstat::reset_record();
    groupstat::x.nbaze = 20;
    for (int i = 0; i < 20; ++i) {
        groupstat::x.baze[i].from = static_cast<groupstat::int16>(-32768 + i * 3277);
        groupstat::x.baze[i].to = static_cast<groupstat::int16>(-32768 + i * 3277 + 3276);
    }
}

groupstat::int16 observation(int k) { return static_cast<groupstat::int16>((k * 7919) % 65536 - 32768); }

void BM_Insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        twenty_classes();
        state.ResumeTiming();
        for (int k = 0; k < 32767; ++k)
            groupstat::insert(observation(k));
    }
}

void BM_SortData(benchmark::State& state)
{
    // Sparse classes (a value in every fourth place) are sorted; dense ones read off their range.
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        twenty_classes();
        for (int k = 0; k < 32767; ++k)
            groupstat::insert(static_cast<groupstat::int16>((k * step) % 65536 - 32768));
        state.ResumeTiming();
        groupstat::sort_data();
    }
}

}  // namespace

BENCHMARK(BM_Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortData)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistinctValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctValuesTwentyClasses)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
