// The one export that qm16_css_faults.dll has beyond the three of
// qm16_css.dll: its test program hands it a fault plan before a filter
// call and reads back what the call did after it. The test build is the
// shipped DLL's code with the fault wrappers (platform/faults.h) put into
// its own call table; nothing else differs.
#pragma once

#include <cstdint>

namespace qm::test {

// Fail the nth call of a kind (platform::faults::Call, counted from 1), or
// every call from the nth on; kind -1 arms nothing and only counts.
struct FaultPlan {
    std::int32_t kind = -1;
    std::int32_t nth = 0;
    std::int32_t persistent = 0;
};

constexpr int FAULT_PLAN_KINDS = 16;  // room for every kind

// What the calls since the plan was armed did.
struct FaultReport {
    std::int32_t kinds = 0;                     // kinds the DLL knows (Call::count_)
    std::int32_t calls[FAULT_PLAN_KINDS] = {};  // calls of each kind that went through the wrappers
    std::int32_t fired[FAULT_PLAN_KINDS] = {};  // faults of each kind that fired
    std::int32_t liveBlocks = 0;                // blocks allocated or grown and still blocks
    std::int32_t untrackedBlocks = 0;           // allocations past what the wrappers keep track of
};

// QM_FaultPlan(arm, report), exported by name, __cdecl. With report, fills
// it in for the plan armed last and puts the platform's own functions back
// into the call table; then, with arm, zeroes the counters, puts the
// counting wrappers in and arms the plan. Gives 0, or -1 for a kind the DLL
// does not know (nothing is armed then).
using FaultPlanFn = int(__cdecl*)(const FaultPlan* arm, FaultReport* report);
constexpr const char* FAULT_PLAN_EXPORT = "QM_FaultPlan";
constexpr const char* FAULTS_DLL = "qm16_css_faults.dll";

}  // namespace qm::test
