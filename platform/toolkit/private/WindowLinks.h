#pragma once
// What every backend keeps of a window object's tie to its window; each backend's CWndState
// builds on it.

#include "platform/toolkit/WinUser.h"

#include <map>
#include <memory>

class CWnd;

struct WindowLinks {
    bool ownsWindow = false;
    // Wrappers handed out for controls that have no attached member.
    std::map<HWND, std::unique_ptr<CWnd>> temporaries;
};

// The layer dialog whose control hWnd is, for the wrapper FromHandle lends; nullptr for a
// window of no layer dialog.
CWnd* DialogOwnerOfControl(HWND hWnd);
