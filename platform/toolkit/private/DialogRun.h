#pragma once
// Where a dialog's run stands, kept alike by every backend; each backend's CDialogState
// builds on it.

struct DialogRun {
    bool ended = false;
    // OnInitDialog asked for the focus on the first tab stop.
    bool focusFirstTabStop = false;
    // The template shows the window as Create makes it.
    bool visible = false;
};
