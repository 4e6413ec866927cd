// QM_FaultPlan of qm16_css_faults.dll (see fault_plan.h); compiled into
// that test build only.
#include "dll/faults/fault_plan.h"

#include "platform/faults.h"

namespace faults = qm::platform::faults;
using qm::test::FaultPlan;
using qm::test::FaultReport;

// The loop below indexes calls and fired by kind, so more than 16 kinds would write past both
// arrays; this stops the build instead.
static_assert(static_cast<int>(faults::Call::count_) <= qm::test::FAULT_PLAN_KINDS);

extern "C" int __cdecl QM_FaultPlan(const FaultPlan* arm, FaultReport* report) {
    if (report) {
        *report = FaultReport{};
        report->kinds = static_cast<int>(faults::Call::count_);
        for (int k = 0; k < report->kinds; ++k) {
            report->calls[k] = faults::callCount(static_cast<faults::Call>(k));
            report->fired[k] = faults::faultsFired(static_cast<faults::Call>(k));
        }
        report->liveBlocks = faults::liveBlocks();
        report->untrackedBlocks = faults::untrackedBlocks();
        faults::removeFaults();
    }
    if (!arm) return 0;
    // Comes after the report and before the reset, so a refused kind, such as count_ itself, still
    // gets its report filled in but resets and arms nothing. -1 passes and skips only failNth.
    if (arm->kind < -1 || arm->kind >= static_cast<int>(faults::Call::count_)) return -1;
    faults::resetFaults();
    if (arm->kind >= 0) faults::failNth(static_cast<faults::Call>(arm->kind), arm->nth, arm->persistent != 0);
    return 0;
}
