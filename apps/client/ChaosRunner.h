#pragma once
// `client chaos`: child runs of a road, each under the faults drawn for it, and the checks of
// what must hold after each.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/client/ChaosChecks.h"
#include "apps/client/ChaosEnds.h"
#include "apps/client/ChaosSchedule.h"

namespace client {

struct ChaosOptions {
    int runs = 10;
    uint64_t seed = 1;
    std::string road;     // "" the default road
    std::string data;     // the runs' folders go under it; "" a folder under the temp dir
    int jobs = 0;         // child runs at a time; 0: half the cores
    std::string faults;   // when set, these faults instead of the drawn ones (ChaosSchedule's form)
    double boundSeconds = 0;  // a child run that takes longer is a hang; 0: the road's own (BoundFor)
    std::string program;  // the client to run; "" this one
    bool keep = false;    // keep the folders of runs that kept every invariant
};

struct ChaosResult {
    ChaosSchedule schedule;
    std::string end;                    // the stated end reached, "" when none
    int checked = 0;                    // invariants checked
    std::vector<std::string> problems;  // one per invariant broken
    std::string Line() const;
    std::string Replay() const;
};

class ChaosRunner {
public:
    // The roads a chaos run can take.
    static bool KnownRoad(const std::string& road);
    // Seconds a run of the road may take before it counts as a hang: beyond the longest end its
    // own time-outs allow (update: 4 attempts of 60 s at a stalled file, after its requests).
    static double BoundFor(const std::string& road);
    // One run (and its restart after an injected kill) under a schedule, in folder dir.
    static ChaosResult RunOne(const ChaosOptions& options, const ChaosSchedule& schedule, const ChaosEnds& ends,
                              const std::string& dir);
    // Every run, one line each, then a summary; 0 only when every run kept every invariant.
    static int Run(const ChaosOptions& options);
    // Moves the calling thread (and the threads and children it starts later) into a mount
    // namespace of its own, where each run's data folder can be a small tmpfs that the full-disk
    // fault fills; call it before starting runs. False (and the child's file-size limit stands
    // for the full disk) where the machine allows no namespace.
    static bool PrivateMounts();
    // Starts the program, waits at most boundSeconds; standard output and error go to outFile.
    static ChaosObservation Spawn(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, const std::string& home,
                                  const std::string& outFile, double boundSeconds);
};

}  // namespace client
