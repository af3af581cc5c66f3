/*
 * The Qt side of CDialog. CreateWindowFrom builds the dialog's widget from its template and runs
 * OnInitDialog. RunModalLoop shows the widget application-modal and blocks in a nested event loop.
 * Either WakeModalLoop or the widget's destruction ends that loop. The loop is reached only
 * through the state's modalLoop pointer, which is set just while exec runs.
 */
#include "platform/toolkit/CDialog.h"

#include "platform/toolkit/private/DialogRun.h"
#include "platform/toolkit/qt/DialogBuilder.h"
#include "platform/toolkit/qt/DialogWidget.h"
#include "platform/toolkit/qt/QtHandles.h"

#include <QEventLoop>

struct CDialogState : DialogRun {
    QEventLoop* modalLoop = nullptr;
};

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_pDialogState(std::make_unique<CDialogState>())
{
}

CDialog::~CDialog()
{
    DestroyWindow();
}

DialogRun& CDialog::RunState() const
{
    return *m_pDialogState;
}

BOOL CDialog::CreateWindowFrom(const DialogTemplate& dialog, CWnd* pParentWnd)
{
    QWidget* parent = pParentWnd && pParentWnd->m_hWnd ? WidgetFromHandle(pParentWnd->m_hWnd) : nullptr;
    DialogWidget* window = BuildDialogWindow(dialog, this, parent);
    SetOwnedWindow(HandleFromWidget(window));
    *m_pDialogState = CDialogState{};
    // A window deleted with its parent ends a modal run instead of leaving it waiting.
    QObject::connect(window, &QObject::destroyed, [state = m_pDialogState.get()] {
        if (state->modalLoop)
            state->modalLoop->exit();
    });
    m_pDialogState->visible = (dialog.style & WS_VISIBLE) != 0;
    m_nModalResult = -1;
    // OnInitDialog runs last, once the handle, the fresh state and the modal result of -1 are in
    // place; a nonzero answer makes RunModalLoop focus the first tab stop.
    m_pDialogState->focusFirstTabStop = OnInitDialog() != FALSE;
    return TRUE;
}

void CDialog::RunModalLoop()
{
    auto* window = static_cast<DialogWidget*>(WidgetFromHandle(m_hWnd));
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (m_pDialogState->focusFirstTabStop)
        window->FocusFirstTabStop();
    QEventLoop loop;
    m_pDialogState->modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // Cleared after exec, so a later WakeModalLoop or widget destruction touches no finished loop.
    m_pDialogState->modalLoop = nullptr;
}

void CDialog::FocusFirstTabStop()
{
    static_cast<DialogWidget*>(WidgetFromHandle(m_hWnd))->FocusFirstTabStop();
}

void CDialog::WakeModalLoop()
{
    if (m_pDialogState->modalLoop)
        m_pDialogState->modalLoop->exit();
}

BOOL CDialog::PreTranslateMessage(MSG*)
{
    return FALSE;
}
