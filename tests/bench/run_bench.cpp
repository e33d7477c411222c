// Whole runs at the largest size, 32767 observations, all distinct or all alike; and the
// two hot steps of a run alone: filing observations and ordering each class's values.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "dialogue/class_columns.h"
#include "dialogue/insert.h"
#include "dialogue/record.h"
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

// Twenty classes of 3277 values each, the observations spread over all of them; a fresh
// run's index each time.
void twenty_classes(std::unique_ptr<groupstat::dialogue_run>& run, groupstat::console& con)
{
    groupstat::reset_record();
    run = std::make_unique<groupstat::dialogue_run>(con);
    groupstat::x.nbaze = 20;
    for (int i = 0; i < 20; ++i) {
        groupstat::x.baze[i].from = static_cast<groupstat::int16>(-32768 + i * 3277);
        groupstat::x.baze[i].to = static_cast<groupstat::int16>(-32768 + i * 3277 + 3276);
    }
}

groupstat::int16 observation(int k) { return static_cast<groupstat::int16>((k * 7919) % 65536 - 32768); }

void BM_Insert(benchmark::State& state)
{
    groupstat::console con;
    std::unique_ptr<groupstat::dialogue_run> run;
    for (auto _ : state) {
        state.PauseTiming();
        twenty_classes(run, con);
        state.ResumeTiming();
        for (int k = 0; k < 32767; ++k)
            groupstat::insert(*run, observation(k));
    }
}

void BM_SortData(benchmark::State& state)
{
    // Sparse classes (a value in every fourth place) are sorted; dense ones read off their range.
    const int step = static_cast<int>(state.range(0));
    groupstat::console con;
    std::unique_ptr<groupstat::dialogue_run> run;
    for (auto _ : state) {
        state.PauseTiming();
        twenty_classes(run, con);
        for (int k = 0; k < 32767; ++k)
            groupstat::insert(*run, static_cast<groupstat::int16>((k * step) % 65536 - 32768));
        state.ResumeTiming();
        groupstat::sort_data(run->data_slot);
    }
}

}  // namespace

BENCHMARK(BM_Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortData)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistinctValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualValuesOneClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctValuesTwentyClasses)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
