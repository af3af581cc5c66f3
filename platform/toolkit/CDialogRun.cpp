// A dialog's creation from its template, its modal run and its end, the same on every
// backend.
#include "platform/toolkit/CDialog.h"

#include "platform/toolkit/ResourceTable.h"
#include "platform/toolkit/private/DialogRun.h"

// Returns FALSE without making a window when the template id is missing from the resource table or
// the dialog already has a window; otherwise CreateWindowFrom makes the window and runs
// OnInitDialog.
BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd)
{
    const DialogTemplate* dialog = ResourceTable::FindDialog(static_cast<int>(m_nIDTemplate));
    if (dialog == nullptr || m_hWnd != nullptr)
        return FALSE;
    return CreateWindowFrom(*dialog, pParentWnd);
}

INT_PTR CDialog::DoModal()
{
    if (!CreateFromTemplate(m_pParentWnd))
        return -1;
    // OnInitDialog may already have called EndDialog, or the window may be gone; the loop is then
    // skipped and DoModal returns the result EndDialog set, or -1 when none was set.
    if (!RunState().ended && m_hWnd != nullptr)
        RunModalLoop();
    DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    if (!CreateFromTemplate(pParentWnd))
        return FALSE;
    if (RunState().visible && !RunState().ended && m_hWnd != nullptr) {
        ShowWindow(SW_SHOW);
        if (RunState().focusFirstTabStop)
            FocusFirstTabStop();
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    // Setting ended before the wake-up lets a running modal loop see that the run is over.
    RunState().ended = true;
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    WakeModalLoop();
}
