#ifndef VEMO_BENCHVERGLEICH_H
#define VEMO_BENCHVERGLEICH_H

// How every benchmark measures and what it prints. The machine is shared,
// so no single run tells the truth: each figure is the median of at least
// three runs, wall-clock time beside the CPU time of the process, and each
// is printed with its goal and whether it was met.
//
// - Two ways of doing the same work, the program's way and the bare
//   pattern, are measured side by side (vergleicheAbwechselnd): they
//   alternate run by run on the same file, so that a busy machine or disk
//   slows both alike, and the ratio of a pair is taken from two runs made
//   one after the other. druckeVergleich prints the medians and the ratio.
// - A way alone is measured run by run into Laeufe (messeLauf).
// - A benchmark of the library that runs its body many times per run
//   (journal, lookups, captions) is registered with ->Repetitions(3);
//   benchAusfuehren keeps the median of its runs, benchMedian hands it out.
// - druckeZiel prints any other figure (a growth, a rate) with its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// The middle value (of an even number the mean of the middle two); 0 for
// none.
inline double Median(std::vector<double> werte)
{
    if (werte.empty())
        return 0;
    const size_t mitte = werte.size() / 2;
    std::nth_element(werte.begin(), werte.begin() + mitte, werte.end());
    const double oben = werte[mitte];
    if (werte.size() % 2)
        return oben;
    return (*std::max_element(werte.begin(), werte.begin() + mitte) + oben) / 2;
}

// The fewest runs a figure is the median of.
constexpr int mindestLaeufe = 3;

// The runs of one way: seconds of each, wall clock and CPU time.
struct Laeufe {
    std::vector<double> wand;
    std::vector<double> cpu;

    void dazu(double w, double c)
    {
        wand.push_back(w);
        cpu.push_back(c);
    }
    int anzahl() const { return int(wand.size()); }
    double wandMedian() const { return Median(wand); }
    double cpuMedian() const { return Median(cpu); }
};

// Measures one run of `weg` into `laeufe`; its result is the way's own
// (for a way that tells whether it went well).
template <typename Weg>
auto messeLauf(Laeufe& laeufe, Weg&& weg) -> decltype(weg())
{
    using Uhr = std::chrono::steady_clock;
    const Uhr::time_point t0 = Uhr::now();
    const CpuUhr::time_point c0 = CpuUhr::now();
    struct Ende {
        Laeufe& l;
        Uhr::time_point t0;
        CpuUhr::time_point c0;
        ~Ende()
        {
            l.dazu(std::chrono::duration<double>(Uhr::now() - t0).count(),
                   std::chrono::duration<double>(CpuUhr::now() - c0).count());
        }
    } ende{laeufe, t0, c0};
    return weg();
}

// Both ways side by side: the medians of their runs in seconds, and the
// median of the ratios of the pairs of runs.
struct Vergleich {
    double mit = 0;  // the program's way
    double ohne = 0;  // the bare pattern
    double cpuMit = 0;
    double cpuOhne = 0;
    double quotient = 0;  // the program's way / the bare pattern
    double cpuQuotient = 0;
    int laeufe = 0;  // pairs of runs
    Laeufe mitLaeufe;
    Laeufe ohneLaeufe;

    double verhaeltnis() const { return quotient > 0 ? quotient : mit / ohne; }
    double cpuVerhaeltnis() const { return cpuQuotient > 0 ? cpuQuotient : cpuMit / cpuOhne; }

    // Adds a pair of runs and takes the medians anew.
    void dazu(double wandMit, double cpuMit_, double wandOhne, double cpuOhne_)
    {
        mitLaeufe.dazu(wandMit, cpuMit_);
        ohneLaeufe.dazu(wandOhne, cpuOhne_);
        laeufe = mitLaeufe.anzahl();
        mit = mitLaeufe.wandMedian();
        cpuMit = mitLaeufe.cpuMedian();
        ohne = ohneLaeufe.wandMedian();
        cpuOhne = ohneLaeufe.cpuMedian();
        std::vector<double> q, cq;
        for (int i = 0; i < laeufe; ++i) {
            if (ohneLaeufe.wand[i] > 0)
                q.push_back(mitLaeufe.wand[i] / ohneLaeufe.wand[i]);
            if (ohneLaeufe.cpu[i] > 0)
                cq.push_back(mitLaeufe.cpu[i] / ohneLaeufe.cpu[i]);
        }
        quotient = Median(q);
        cpuQuotient = Median(cq);
    }
};

// "met" or "MISSED", and a warning when a figure has too few runs.
inline const char* zielText(bool erreicht)
{
    return erreicht ? "met" : "MISSED";
}

inline void warneLaeufe(int laeufe)
{
    if (laeufe < mindestLaeufe)
        std::printf("  (only %d run%s: a median needs at least %d)\n", laeufe, laeufe == 1 ? "" : "s",
                    mindestLaeufe);
}

// Prints the summary of a comparison, when it ran: `was` names the work
// measured, `weg` and `ohne` the two ways; `ziel` is the highest ratio
// allowed. The goal counts as met when the ratio in wall-clock or in CPU
// time keeps it: on a busy machine the CPU time is the one that tells.
inline void druckeVergleich(const std::string& was, const char* weg, const char* ohne, const Vergleich& v, double ziel)
{
    if (v.mit <= 0 || v.ohne <= 0)
        return;
    const bool erreicht = v.verhaeltnis() <= ziel || v.cpuVerhaeltnis() <= ziel;
    std::printf("\n%s, median of %d runs: %s %.3f s, %s %.3f s (CPU %.3f s and %.3f s)\n"
                "cost ratio %s / %s: %.2f, in CPU time %.2f (goal: at most %.2f, %s)\n",
                was.c_str(), v.laeufe, weg, v.mit, ohne, v.ohne, v.cpuMit, v.cpuOhne, weg, ohne, v.verhaeltnis(),
                v.cpuVerhaeltnis(), ziel, zielText(erreicht));
    warneLaeufe(v.laeufe);
}

// Prints a figure that is no comparison of two ways, with its goal: `wert`
// must stay at most `ziel` (or, with `mindestens`, reach it); `einheit`
// follows both numbers.
inline void druckeZiel(const std::string& was, double wert, double ziel, const char* einheit = "",
                       bool mindestens = false, int laeufe = mindestLaeufe)
{
    const bool erreicht = mindestens ? wert >= ziel : wert <= ziel;
    std::printf("%s: %.2f%s (goal: at %s %.2f%s, %s)\n", was.c_str(), wert, einheit, mindestens ? "least" : "most",
                ziel, einheit, zielText(erreicht));
    warneLaeufe(laeufe);
}

// One step of a comparison: nullptr when it went well, else what failed.
using VergleichSchritt = std::function<const char*()>;
// A check after a step, told whether it was the program's way.
using VergleichPruefung = std::function<const char*(bool mit)>;

// Runs `mit` and `ohne` once each per iteration of `state` (give it at
// least three), the first of the two changing from run to run; `vorher`
// (when given) runs before each of them and `danach` (when given) after
// each; neither is measured. Adds each pair to `v`, and sets the counters
// `zaehler` (the program's way), "bare_s" and "ratio" to its medians.
// False, with the state skipped with the failing step's message, as soon
// as a step fails.
inline bool vergleicheAbwechselnd(benchmark::State& state, Vergleich* v, const std::string& zaehler,
                                  const VergleichSchritt& mit, const VergleichSchritt& ohne,
                                  const VergleichSchritt& vorher = {}, const VergleichPruefung& danach = {})
{
    int i = 0;
    for (auto _ : state) {
        Laeufe paar[2];  // the program's way, the bare pattern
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
            const char* fehler = messeLauf(paar[istMit ? 0 : 1], istMit ? mit : ohne);
            if (!fehler && danach)
                fehler = danach(istMit);
            if (fehler) {
                state.SkipWithError(fehler);
                return false;
            }
        }
        v->dazu(paar[0].wand[0], paar[0].cpu[0], paar[1].wand[0], paar[1].cpu[0]);
        ++i;
    }
    state.counters[zaehler] = v->mit;
    state.counters["bare_s"] = v->ohne;
    state.counters["ratio"] = v->verhaeltnis();
    return true;
}

// ---------------------------------------------------------------------------
// Benchmarks of the library

namespace bench_detail {

// The median per benchmark (its function name and arguments): seconds per
// iteration, wall clock and CPU, and the number of runs.
struct Mitte {
    double wand = 0;
    double cpu = 0;
    int laeufe = 0;
};

inline std::map<std::string, Mitte>& mediane()
{
    static std::map<std::string, Mitte> m;
    return m;
}

inline double sekunden(benchmark::TimeUnit einheit)
{
    switch (einheit) {
    case benchmark::kNanosecond:
        return 1e-9;
    case benchmark::kMicrosecond:
        return 1e-6;
    case benchmark::kMillisecond:
        return 1e-3;
    default:
        return 1;
    }
}

// The console's report, keeping the median of each benchmark's runs: that
// of its repetitions, or its one run.
class MedianBericht : public benchmark::ConsoleReporter
{
public:
    MedianBericht()
        : benchmark::ConsoleReporter(OO_None)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool einzeln = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!einzeln && !(r.run_type == Run::RT_Aggregate && r.aggregate_name == "median"))
                continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty())
                name += "/" + r.run_name.args;
            const double s = sekunden(r.time_unit);
            mediane()[name] = {r.GetAdjustedRealTime() * s, r.GetAdjustedCPUTime() * s,
                               int(std::max<int64_t>(1, r.repetitions))};
        }
    }
};

}  // namespace bench_detail

// Runs the benchmarks the command line names, reported on the console,
// keeping the median of each one's runs for benchMedian().
inline void benchAusfuehren(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    bench_detail::MedianBericht bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
}

// The median seconds per iteration of the benchmark `name` ("BM_X" or
// "BM_X/arg"), wall clock or CPU; 0 when it did not run. `laeufe` (when
// given) takes the number of its runs.
inline double benchMedian(const std::string& name, bool cpu = false, int* laeufe = nullptr)
{
    const auto& m = bench_detail::mediane();
    const auto it = m.find(name);
    if (laeufe)
        *laeufe = it == m.end() ? 0 : it->second.laeufe;
    if (it == m.end())
        return 0;
    return cpu ? it->second.cpu : it->second.wand;
}

// Prints the median time of the benchmark `name` with its goal in
// milliseconds, when it ran.
inline void druckeZeitZiel(const std::string& was, const std::string& name, double zielMs)
{
    int laeufe = 0;
    const double s = benchMedian(name, false, &laeufe);
    if (s > 0)
        druckeZiel(was + ", median of " + std::to_string(laeufe) + " runs", s * 1e3, zielMs, " ms", false, laeufe);
}

// Prints the growth of the benchmark `klein`'s median to `gross`'s with its
// goal, when both ran.
inline void druckeWachstumZiel(const std::string& was, const std::string& klein, const std::string& gross,
                               double ziel)
{
    int laeufeKlein = 0;
    int laeufeGross = 0;
    const double k = benchMedian(klein, false, &laeufeKlein);
    const double g = benchMedian(gross, false, &laeufeGross);
    if (k > 0 && g > 0)
        druckeZiel(was + ", medians of " + std::to_string(std::min(laeufeKlein, laeufeGross)) + " runs", g / k,
                   ziel, "", false, std::min(laeufeKlein, laeufeGross));
}

#endif
