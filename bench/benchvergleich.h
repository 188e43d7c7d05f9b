#ifndef VEMO_BENCHVERGLEICH_H
#define VEMO_BENCHVERGLEICH_H

// Two ways of doing the same work measured side by side: the program's way
// and the bare pattern. They alternate run by run on the same file, so that
// a busy machine or disk slows both alike; wall-clock and CPU time of the
// process are summed for each and given per run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

// CPU time of the process: other programs on the machine do not count.
struct CpuUhr {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CpuUhr, duration>;
    static time_point now()
    {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return time_point(duration(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
    }
};

// Seconds per run of both ways.
struct Vergleich {
    double mit = 0;  // the program's way
    double ohne = 0;  // the bare pattern
    double cpuMit = 0;
    double cpuOhne = 0;
    double verhaeltnis() const { return mit / ohne; }
    double cpuVerhaeltnis() const { return cpuMit / cpuOhne; }
};

// Prints the summary of a comparison, when it ran: `was` names the work
// measured, `weg` and `ohne` the two ways; `ziel` is the highest ratio
// allowed.
inline void druckeVergleich(const std::string& was, const char* weg, const char* ohne, const Vergleich& v, double ziel)
{
    if (v.mit <= 0 || v.ohne <= 0)
        return;
    std::printf("\n%s: %s %.3f s, %s %.3f s (CPU %.3f s and %.3f s)\n"
                "cost ratio %s / %s: %.2f, in CPU time %.2f (goal: at most %.2f)\n",
                was.c_str(), weg, v.mit, ohne, v.ohne, v.cpuMit, v.cpuOhne, weg, ohne, v.verhaeltnis(),
                v.cpuVerhaeltnis(), ziel);
}

// One step of a comparison: nullptr when it went well, else what failed.
using VergleichSchritt = std::function<const char*()>;
// A check after a step, told whether it was the program's way.
using VergleichPruefung = std::function<const char*(bool mit)>;

// Runs `mit` and `ohne` once each per iteration of `state`, the first of
// the two changing from run to run; `vorher` (when given) runs before each
// of them and `danach` (when given) after each; neither is measured. Fills `v` and the counters `zaehler`
// (the program's way), "bare_s" and "ratio". False, with the state skipped
// with the failing step's message, as soon as a step fails.
inline bool vergleicheAbwechselnd(benchmark::State& state, Vergleich* v, const std::string& zaehler,
                                  const VergleichSchritt& mit, const VergleichSchritt& ohne,
                                  const VergleichSchritt& vorher = {}, const VergleichPruefung& danach = {})
{
    using Uhr = std::chrono::steady_clock;
    Uhr::duration zeitMit{}, zeitOhne{};
    CpuUhr::duration cpuMit{}, cpuOhne{};
    int i = 0;
    for (auto _ : state) {
        for (int schritt = 0; schritt < 2; ++schritt) {
            if (vorher) {
                state.PauseTiming();
                if (const char* fehler = vorher()) {
                    state.SkipWithError(fehler);
                    return false;
                }
                state.ResumeTiming();
            }
            const bool istMit = (schritt + i) % 2 == 0;
            const Uhr::time_point t0 = Uhr::now();
            const CpuUhr::time_point c0 = CpuUhr::now();
            const char* fehler = istMit ? mit() : ohne();
            (istMit ? zeitMit : zeitOhne) += Uhr::now() - t0;
            (istMit ? cpuMit : cpuOhne) += CpuUhr::now() - c0;
            if (!fehler && danach)
                fehler = danach(istMit);
            if (fehler) {
                state.SkipWithError(fehler);
                return false;
            }
        }
        ++i;
    }
    v->mit = std::chrono::duration<double>(zeitMit).count() / i;
    v->ohne = std::chrono::duration<double>(zeitOhne).count() / i;
    v->cpuMit = std::chrono::duration<double>(cpuMit).count() / i;
    v->cpuOhne = std::chrono::duration<double>(cpuOhne).count() / i;
    state.counters[zaehler] = v->mit;
    state.counters["bare_s"] = v->ohne;
    state.counters["ratio"] = v->verhaeltnis();
    return true;
}

#endif
