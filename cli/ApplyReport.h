#pragma once
// What apply did with each planned device, and the report it prints of it.

#include "cli/CommandLine.h"
#include "cli/DeviceLink.h"
#include "cli/PlanFile.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

enum class Outcome { Unchanged, Changed, WouldChange, Written, Unknown, NotWritten, Failed, Absent };

/// "unchanged", "changed", "would change", "written", "unknown", "not written", "failed", "absent".
const char* OutcomeText(Outcome outcome);

struct FieldChange {
    const char* field;
    std::string before;
    std::string after;
};

/// A save sent, numbered in the order of the whole run.
struct SaveSent {
    std::size_t order = 0;
    std::string ip;  // the address it gave; a pass through --via gives the free one
};

/// One planned device on its way: what the search found, what a save writes, how it ended.
struct PlanStep {
    const PlannedDevice* planned = nullptr;
    SetCommand asked;
    FoundDevices found;
    DeviceEdit edit;
    std::vector<FieldChange> changes;
    Outcome outcome = Outcome::Unchanged;
    std::string reason;
    std::vector<SaveSent> saves;
    bool through = false;   // it holds --via's address until its last save
    bool recorded = false;  // its result is in the change record already
};

/// A line per device in the plan's order (and, when the saves went in another order or
/// through --via, the saves in theirs); with json an array of objects with the keys mac,
/// where, result, changes, saves and reason.
void WriteApplyReport(std::ostream& out, const std::vector<PlanStep>& steps, bool json);
