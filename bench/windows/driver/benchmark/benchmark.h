// A small benchmark driver with the part of Google Benchmark's interface the bridge benchmark
// uses, for the Windows cross build (Google Benchmark's source is not among the pinned sources).
// Each case runs in repetitions; a repetition doubles its iteration count until it lasts at
// least --benchmark_min_time seconds. --benchmark_out writes the medians in Google Benchmark's
// JSON form (run_name, aggregate_name "median", real_time in the case's unit), which
// bench/bridge/ratios.mjs reads.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

template <typename T>
inline void DoNotOptimize(T const& value) {
  // The empty assembly emits no instruction. Naming value as its input forces the compiler to
  // compute it, and the memory clobber keeps pending stores, so work with an otherwise unused
  // result stays in the timed loop.
  asm volatile("" : : "r,m"(value) : "memory");
}

// Times one run of a case: the range-for over it starts the clock, counts finished iterations and
// stops the clock, so whatever a case does before or after its loop is not measured.
class State {
  using Clock = std::chrono::steady_clock;

 public:
  explicit State(long long iterations) : iterations_(iterations) {}

  struct Value {};
  class Iterator {
   public:
    explicit Iterator(State* state) : state_(state) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      ++state_->done_;
      return *this;
    }
    // The argument is ignored, since State alone decides when the loop ends: at the iteration
    // count or after an error. The end time is taken here, before the case's own cleanup runs.
    bool operator!=(const Iterator&) const {
      if (state_->done_ < state_->iterations_ && state_->error_.empty()) return true;
      state_->stop_ = Clock::now();
      return false;
    }

   private:
    State* state_;
  };
  Iterator begin() {
    start_ = Clock::now();
    return Iterator(this);
  }
  Iterator end() { return Iterator(this); }

  // Copies the text, so SQLite may reuse its message buffer afterwards. The end time is set here
  // too, because after a break the loop condition is not tested again.
  void SkipWithError(const char* message) {
    error_ = message;
    stop_ = Clock::now();
  }

  std::map<std::string, double> counters;

  const std::string& error() const { return error_; }
  long long iterations() const { return done_; }
  double seconds() const { return std::chrono::duration<double>(stop_ - start_).count(); }

 private:
  long long iterations_;
  long long done_ = 0;
  std::string error_;
  Clock::time_point start_{}, stop_{};
};

namespace internal {

struct Case {
  std::string name;
  std::function<void(State&)> run;
  TimeUnit unit = kNanosecond;
  // Returns the case so that BENCHMARK(fn)->Unit(...) still initializes the pointer the macro
  // declares.
  Case* Unit(TimeUnit u) {
    unit = u;
    return this;
  }
};

// Built at first use, so it exists whenever BENCHMARK registers a case during static
// initialization.
inline std::vector<Case*>& cases() {
  static std::vector<Case*> all;
  return all;
}

inline Case* Register(const char* name, void (*run)(State&)) {
  cases().push_back(new Case{name, run});
  return cases().back();
}

// Units in one second: 0.0001 s per iteration times 1e6 is shown as 100 us.
inline double per_unit(TimeUnit unit) {
  return unit == kMillisecond ? 1e3 : unit == kMicrosecond ? 1e6 : 1e9;
}
inline const char* unit_name(TimeUnit unit) {
  return unit == kMillisecond ? "ms" : unit == kMicrosecond ? "us" : "ns";
}

// One repetition: time per iteration in seconds, or a negative value after an error.
inline double repetition(const Case& c, double min_seconds, std::string& error) {
  // Each round runs the whole case anew, setup included, and only the last one counts. At 100 us
  // per iteration and a minimum of 0.5 s, 4096 iterations last 0.41 s, so 8192 are run and their
  // 0.82 s divided by 8192.
  for (long long n = 1;; n *= 2) {
    State state(n);
    c.run(state);
    if (!state.error().empty()) {
      error = state.error();
      return -1;
    }
    if (state.seconds() >= min_seconds || n >= (1LL << 40)) {
      return state.seconds() / static_cast<double>(std::max(1LL, state.iterations()));
    }
  }
}

inline std::string flag(int argc, char** argv, std::string_view name, std::string fallback) {
  // The "=" belongs to the prefix, so --benchmark_out_format=json is not taken for benchmark_out.
  const std::string prefix = "--" + std::string(name) + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, prefix.size()) == prefix)
      return argv[i] + prefix.size();
  }
  return fallback;
}

inline int Main(int argc, char** argv) {
  // atoi reads a non-number as 0; raising it to 1 ensures that a case without an error has a time
  // to take the median of.
  const int repetitions =
      std::max(1, std::atoi(flag(argc, argv, "benchmark_repetitions", "1").c_str()));
  const double min_seconds = std::atof(flag(argc, argv, "benchmark_min_time", "0.5").c_str());
  const std::string out = flag(argc, argv, "benchmark_out", "");
  std::string json = "{\"benchmarks\": [";
  int status = 0;
  for (const Case* c : cases()) {
    std::vector<double> times;
    std::string error;
    for (int r = 0; r < repetitions && error.empty(); ++r) {
      const double t = repetition(*c, min_seconds, error);
      if (t >= 0) times.push_back(t);
    }
    // One failed repetition drops the case with the times already measured; the other cases still
    // run.
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", c->name.c_str(), error.c_str());
      status = 1;
      continue;
    }
    std::sort(times.begin(), times.end());
    // Of three sorted times this is index 1; of four, the mean of indexes 1 and 2.
    const double median = times.size() % 2
                              ? times[times.size() / 2]
                              : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    const double shown = median * per_unit(c->unit);
    std::printf("%-28s median %12.2f %s\n", c->name.c_str(), shown, unit_name(c->unit));
    // Only a finished entry ends in "}", so a skipped case leaves no stray comma.
    if (json.back() == '}') json += ", ";
    json += "{\"run_name\": \"" + c->name +
            "\", \"aggregate_name\": \"median\", \"real_time\": " + std::to_string(shown) +
            ", \"time_unit\": \"" + unit_name(c->unit) + "\"}";
  }
  json += "]}\n";
  if (!out.empty()) {
    if (std::FILE* file = std::fopen(out.c_str(), "w")) {
      std::fputs(json.c_str(), file);
      std::fclose(file);
    } else {
      status = 1;
    }
  }
  return status;
}

}  // namespace internal
}  // namespace benchmark

// The second level lets __LINE__ expand before ## joins it; joined directly, the variables would
// all get one name.
#define TESSALY_BENCH_CONCAT2(a, b) a##b
#define TESSALY_BENCH_CONCAT(a, b) TESSALY_BENCH_CONCAT2(a, b)
#define BENCHMARK(fn)                                                        \
  [[maybe_unused]] static ::benchmark::internal::Case* TESSALY_BENCH_CONCAT( \
      tessaly_bench_case_, __LINE__) = ::benchmark::internal::Register(#fn, fn)
#define BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return ::benchmark::internal::Main(argc, argv); }
