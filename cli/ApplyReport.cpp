/*
 * Turns the steps of a plan run into the report. It writes either a JSON array with one object per
 * step, or one text line per step followed by the order of saves. OutcomeText names the outcomes
 * for both forms and for the change record.
 */
#include "cli/ApplyReport.h"

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <map>

const char* OutcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Unchanged: return "unchanged";
    case Outcome::Changed: return "changed";
    case Outcome::WouldChange: return "would change";
    case Outcome::Written: return "written";
    case Outcome::Unknown: return "unknown";
    case Outcome::NotWritten: return "not written";
    case Outcome::Failed: return "failed";
    case Outcome::Absent: return "absent";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

namespace {

void WriteJson(std::ostream& out, const std::vector<PlanStep>& steps)
{
    out << "[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PlanStep& step = steps[i];
        out << (i == 0 ? "\n" : ",\n") << "  {\"mac\": " << JsonString(MacWithColons(step.planned->mac12))
            << ", \"where\": " << JsonString(step.planned->where)
            << ", \"result\": " << JsonString(OutcomeText(step.outcome)) << ", \"changes\": {";
        for (std::size_t c = 0; c < step.changes.size(); ++c)
            out << (c == 0 ? "" : ", ") << JsonString(step.changes[c].field)
                << ": {\"before\": " << JsonString(step.changes[c].before)
                << ", \"after\": " << JsonString(step.changes[c].after) << "}";
        out << "}, \"saves\": [";
        for (std::size_t s = 0; s < step.saves.size(); ++s)
            out << (s == 0 ? "" : ", ") << "{\"order\": " << step.saves[s].order
                << ", \"ip\": " << JsonString(step.saves[s].ip) << "}";
        // An empty reason is written as JSON null rather than an empty string.
        out << "], \"reason\": " << (step.reason.empty() ? "null" : JsonString(step.reason)) << "}";
    }
    // With no steps the output is "[]" on one line.
    out << (steps.empty() ? "]\n" : "\n]\n");
}

// The saves in the order they went out, when that is not simply the plan's.
void WriteSaveOrder(std::ostream& out, const std::vector<PlanStep>& steps)
{
    // Saves from all steps are sorted by their order number.
    std::map<std::size_t, std::pair<const PlanStep*, std::string>> byOrder;
    for (const PlanStep& step : steps)
        for (const SaveSent& save : step.saves)
            byOrder[save.order] = {&step, save.ip};
    bool inPlanOrder = true;
    const PlanStep* previous = nullptr;
    for (const auto& [order, save] : byOrder) {
        // The steps lie in one vector in plan order, so pointer comparison gives plan order; equal
        // pointers, a device saved twice, also count as out of order.
        if (previous && (save.first <= previous))
            inPlanOrder = false;
        previous = save.first;
    }
    if (inPlanOrder)
        return;
    out << "saves in the order sent:\n";
    for (const auto& [order, save] : byOrder) {
        out << "  " << order << "  " << MacWithColons(save.first->planned->mac12) << "  ip " << save.second;
        // Only a pass-through save carries an address other than the device's planned one.
        if (save.second != DottedAddress(save.first->edit.ip))
            out << " (passing through)";
        out << '\n';
    }
}

} // namespace

void WriteApplyReport(std::ostream& out, const std::vector<PlanStep>& steps, bool json)
{
    if (json) {
        WriteJson(out, steps);
        return;
    }
    for (const PlanStep& step : steps) {
        out << MacWithColons(step.planned->mac12) << "  " << OutcomeText(step.outcome);
        for (const FieldChange& change : step.changes)
            out << "  " << change.field << ' ' << change.before << " -> " << change.after;
        if (!step.reason.empty())
            out << "  (" << PrintableText(step.reason) << ')';
        out << '\n';
    }
    WriteSaveOrder(out, steps);
}
