// A window object's handle and the wrappers found by handle, the same on every backend.
#include "platform/toolkit/CWnd.h"

#include "platform/toolkit/private/PermanentWindows.h"
#include "platform/toolkit/private/WindowLinks.h"

// Maps each attached handle to its permanent wrapper; Attach adds entries and Detach removes them.
std::unordered_map<HWND, CWnd*>& PermanentWindows()
{
    static std::unordered_map<HWND, CWnd*> windows;
    return windows;
}

HWND CWnd::GetSafeHwnd() const
{
    return m_hWnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    const auto it = PermanentWindows().find(hWnd);
    return it == PermanentWindows().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    // A handle with no permanent wrapper gets a temporary CWnd kept in its dialog's links, one per
    // handle, so repeated calls for the same handle return the same object.
    CWnd* owner = DialogOwnerOfControl(hWnd);
    if (owner == nullptr)
        return nullptr;
    std::unique_ptr<CWnd>& temporary = owner->Links().temporaries[hWnd];
    if (!temporary)
        temporary = std::make_unique<CWnd>();
    // The entry may be left from a destroyed control whose handle was reused.
    temporary->m_hWnd = hWnd;
    return temporary.get();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Refuses when this object already wraps a window, the handle is null, or another wrapper
    // holds the handle, so a handle has at most one permanent wrapper.
    if (m_hWnd != nullptr || hWndNew == nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    m_hWnd = hWndNew;
    PermanentWindows()[hWndNew] = this;
    WindowAttached();
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return nullptr;
    WindowDetaching();
    // Erases only an entry that points at this object, leaving another wrapper's registration
    // intact.
    if (FromHandlePermanent(hWnd) == this)
        PermanentWindows().erase(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::SetOwnedWindow(HWND hWnd)
{
    Attach(hWnd);
    // Records in the backend's links that this object owns the widget it attached.
    Links().ownsWindow = true;
}
