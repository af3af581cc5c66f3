/*
 * Finds a name a screen reader can use for each shown edit, list, combo or IP-address control of a
 * dialog template. Its label is the nearest shown neighbour to the left or above, when that
 * neighbour is a static text within kLabelReach; the left one wins ties. A control with no such
 * label takes the title of the innermost shown group box around it, numbered when the group holds
 * several. Texts lose their mnemonic ampersands.
 */
#include "platform/toolkit/qt/ControlLabels.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

namespace {

// How far, in dialog units, a label may stand from what it labels.
constexpr int kLabelReach = 10;

bool IsShown(const DialogControlTemplate& control)
{
    return HasStyle(control.style, WS_VISIBLE);
}

bool NeedsLabel(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::ComboBox ||
           kind == ControlKind::IpAddress;
}

bool Overlap(int start, int length, int otherStart, int otherLength)
{
    // Spans are half-open: start 10 length 5 and start 15 length 5 only touch, so they do not
    // overlap.
    return start < otherStart + otherLength && otherStart < start + length;
}

// The gap from `other` to `control` when `other` stands to its left (horizontal) or above it
// (vertical) and shares its row or column; -1 when it does not.
int GapTo(const DialogControlTemplate& control, const DialogControlTemplate& other, bool horizontal)
{
    if (horizontal) {
        // other must end at or before control's edge: with control at x 50 and other at x 10 with
        // width 35, the gap is 5.
        if (!Overlap(control.y, control.cy, other.y, other.cy) || other.x + other.cx > control.x)
            return -1;
        return control.x - (other.x + other.cx);
    }
    if (!Overlap(control.x, control.cx, other.x, other.cx) || other.y + other.cy > control.y)
        return -1;
    return control.y - (other.y + other.cy);
}

// The nearest shown control left of or above `index` (group boxes are frames, not
// neighbours), when it is a static text within reach: its row, and the gap.
std::pair<int, int> LabelInDirection(const DialogTemplate& dialog, std::size_t index, bool horizontal)
{
    const DialogControlTemplate& control = dialog.controls[index];
    int nearest = -1;
    int nearestGap = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const DialogControlTemplate& other = dialog.controls[i];
        if (i == index || !IsShown(other) || other.kind == ControlKind::GroupBox)
            continue;
        const int gap = GapTo(control, other, horizontal);
        // Any kind counts as nearest, so a closer button hides a static text farther away; on
        // equal gaps the earlier control stays.
        if (gap >= 0 && gap < nearestGap) {
            nearest = static_cast<int>(i);
            nearestGap = gap;
        }
    }
    if (nearest < 0 || nearestGap > kLabelReach || dialog.controls[std::size_t(nearest)].kind != ControlKind::Static)
        return {-1, 0};
    return {nearest, nearestGap};
}

int LabelOf(const DialogTemplate& dialog, std::size_t index)
{
    const auto [left, leftGap] = LabelInDirection(dialog, index, true);
    const auto [above, aboveGap] = LabelInDirection(dialog, index, false);
    // Equal gaps favour the label on the left.
    if (left >= 0 && (above < 0 || leftGap <= aboveGap))
        return left;
    return above;
}

bool Inside(const DialogControlTemplate& control, const DialogControlTemplate& group)
{
    return control.x >= group.x && control.y >= group.y && control.x + control.cx <= group.x + group.cx &&
           control.y + control.cy <= group.y + group.cy;
}

// The innermost shown group box around the control; -1 for none.
int GroupOf(const DialogTemplate& dialog, std::size_t index)
{
    int innermost = -1;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const DialogControlTemplate& group = dialog.controls[i];
        if (group.kind != ControlKind::GroupBox || !IsShown(group) || !Inside(dialog.controls[index], group))
            continue;
        // A group inside the current best is tighter, so nested frames end at the innermost one
        // whatever their order.
        if (innermost < 0 || Inside(group, dialog.controls[std::size_t(innermost)]))
            innermost = static_cast<int>(i);
    }
    return innermost;
}

}  // namespace

std::string WithoutMnemonic(const char* text)
{
    std::string plain;
    for (const char* c = text ? text : ""; *c != '\0'; ++c) {
        // A '&' is dropped and the next character kept as it is: "&File" gives "File", "&&" gives
        // "&", and a final '&' stays.
        if (*c == '&' && c[1] != '\0')
            ++c;
        plain.push_back(*c);
    }
    return plain;
}

std::vector<ControlLabel> LabelControls(const DialogTemplate& dialog)
{
    std::vector<ControlLabel> labels(dialog.controls.size());
    std::map<int, std::vector<std::size_t>> unlabelledByGroup;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const DialogControlTemplate& control = dialog.controls[i];
        if (!IsShown(control) || !NeedsLabel(control.kind))
            continue;
        const int label = LabelOf(dialog, i);
        if (label >= 0) {
            labels[i] = {label, WithoutMnemonic(dialog.controls[std::size_t(label)].text)};
            continue;
        }
        // Only controls with no label of their own are grouped, keyed by the group's index.
        if (const int group = GroupOf(dialog, i); group >= 0)
            unlabelledByGroup[group].push_back(i);
    }
    for (const auto& [group, members] : unlabelledByGroup) {
        const std::string title = WithoutMnemonic(dialog.controls[std::size_t(group)].text);
        for (std::size_t n = 0; n < members.size(); ++n)
            labels[members[n]].name = members.size() == 1 ? title : title + " " + std::to_string(n + 1);
    }
    return labels;
}
