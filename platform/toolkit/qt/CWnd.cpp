/*
 * The Qt backend of CWnd. Each window handle stands for a QWidget reached through
 * WidgetFromHandle, and most calls do nothing or answer zero while no window is attached.
 * WindowAttached watches the widget, so a window deleted with its parent clears the handle and its
 * permanent-map entry. DestroyWindow tears down owned dialogs first, then attached control
 * members, then the widget. SendMessage goes straight to WindowProc, and DefWindowProc supplies
 * the defaults for system commands, close, icons and IP-address messages.
 */
#include "platform/toolkit/CWnd.h"

#include "platform/toolkit/CDialog.h"
#include "platform/toolkit/CMenu.h"
#include "platform/toolkit/CWinApp.h"
#include "platform/toolkit/private/MessageBoxWrapper.h"
#include "platform/toolkit/private/PermanentWindows.h"
#include "platform/toolkit/private/WindowLinks.h"
#include "platform/toolkit/qt/ControlWindow.h"
#include "platform/toolkit/qt/DialogWidget.h"
#include "platform/toolkit/qt/IpAddressWidget.h"
#include "platform/toolkit/qt/QtHandles.h"
#include "platform/toolkit/qt/WindowText.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <unordered_map>

struct CWndState : WindowLinks {
    QMetaObject::Connection destroyedConnection;
    // GetDlgItem's answers, kept while no control or wrapper comes or goes: every data
    // exchange looks each of its controls up.
    std::unordered_map<int, CWnd*> dlgItems;
    // The WindowLinksGeneration the cache was filled under; a different value empties the cache.
    unsigned dlgItemsGeneration = 0;
    std::unique_ptr<HMENU__> systemMenuItems;
    std::unique_ptr<CMenu> systemMenu;
    // Indexed by ICON_BIG and ICON_SMALL, and filled through WM_SETICON.
    HICON icons[2] = {nullptr, nullptr};
};

namespace {

// Qt keeps one icon per window, so the big image forms the base and a distinct small image is
// added as a 16-pixel pixmap for Qt to choose by size.
QIcon CombinedIcon(HICON big, HICON small)
{
    QIcon icon = big ? big->icon : QIcon();
    if (small && small != big) {
        const int size = 16;
        icon.addPixmap(small->icon.pixmap(size, size));
    }
    return icon;
}

} // namespace

CWnd::CWnd() : m_pState(std::make_unique<CWndState>()) {}

CWnd::~CWnd()
{
    ReleaseWindowLinks();
}

void CWnd::ReleaseWindowLinks()
{
    WindowLinksChanged();
    m_pState->temporaries.clear();
    // Read before Detach, so the decision to delete uses the tie as it stood.
    const bool owns = m_pState->ownsWindow;
    HWND hWnd = Detach();
    if (owns && hWnd != nullptr) {
        QWidget* widget = WidgetFromHandle(hWnd);
        if (auto* dialog = qobject_cast<DialogWidget*>(widget))
            dialog->ClearOwner();
        delete widget;
    }
    m_pState->ownsWindow = false;
}

WindowLinks& CWnd::Links() const
{
    return *m_pState;
}

CWnd* DialogOwnerOfControl(HWND hWnd)
{
    return DialogOwnerOf(WidgetFromHandle(hWnd));
}

void CWnd::WindowAttached()
{
    WindowLinksChanged();
    // A window that goes without DestroyWindow (its parent deleted) leaves no dangling handle.
    m_pState->destroyedConnection = QObject::connect(WidgetFromHandle(m_hWnd), &QObject::destroyed, [this] {
        WindowLinksChanged();
        PermanentWindows().erase(m_hWnd);
        m_hWnd = nullptr;
        m_pState->ownsWindow = false;
        m_pState->temporaries.clear();
    });
}

void CWnd::WindowDetaching()
{
    QObject::disconnect(m_pState->destroyedConnection);
    WindowLinksChanged();
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // A changed generation means a control or wrapper came or went, so every cached answer, found
    // or not, is dropped.
    if (m_pState->dlgItemsGeneration != WindowLinksGeneration()) {
        m_pState->dlgItems.clear();
        m_pState->dlgItemsGeneration = WindowLinksGeneration();
    }
    const auto known = m_pState->dlgItems.find(nID);
    if (known != m_pState->dlgItems.end())
        return known->second;
    QWidget* control = FindControlWindow(WidgetFromHandle(m_hWnd), nID);
    CWnd* item = control ? FromHandle(HandleFromWidget(control)) : nullptr;
    // Misses are cached too, as nullptr, until the generation changes.
    m_pState->dlgItems.emplace(nID, item);
    return item;
}

int CWnd::GetDlgCtrlID() const
{
    return m_hWnd ? ControlId(WidgetFromHandle(m_hWnd)) : 0;
}

CWnd* CWnd::SetFocus()
{
    // Returns the previous focus window, as Win32 does, even when this object has no window and
    // nothing changes.
    CWnd* previous = GetFocus();
    if (m_hWnd)
        WidgetFromHandle(m_hWnd)->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return nullptr;
    // The focused widget is mapped to its layer window; the answer is nullptr when it has none.
    QWidget* window = LayerWindowOf(focus);
    return window ? FromHandle(HandleFromWidget(window)) : nullptr;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (m_hWnd == nullptr)
        return FALSE;
    QWidget* widget = WidgetFromHandle(m_hWnd);
    // Returns the earlier state, as Win32 does: TRUE when the window was disabled.
    const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && WidgetFromHandle(m_hWnd)->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (m_hWnd == nullptr)
        return FALSE;
    QWidget* widget = WidgetFromHandle(m_hWnd);
    // isHidden reads only the widget's own flag, so a never-hidden child of a hidden window counts
    // as visible here; IsWindowVisible asks isVisible instead, which needs every ancestor shown.
    const BOOL wasVisible = widget->isHidden() ? FALSE : TRUE;
    switch (nCmdShow) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_MINIMIZE:
        widget->showMinimized();
        break;
    case SW_RESTORE:
        widget->showNormal();
        break;
    default:
        widget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && WidgetFromHandle(m_hWnd)->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    const QWidget* widget = WidgetFromHandle(m_hWnd);
    return widget->isWindow() && widget->isMinimized() ? TRUE : FALSE;
}

void CWnd::SetWindowText(const char* lpszString)
{
    if (m_hWnd)
        SetWindowTextOf(WidgetFromHandle(m_hWnd), FromUtf8(lpszString));
}

void CWnd::GetWindowText(std::string& rString) const
{
    rString = m_hWnd ? ToUtf8(WindowText(WidgetFromHandle(m_hWnd))) : std::string();
}

int CWnd::GetWindowTextLength() const
{
    // This is the QString's length in UTF-16 units, as the edit controls count, not in UTF-8
    // bytes.
    return m_hWnd ? static_cast<int>(WindowText(WidgetFromHandle(m_hWnd)).size()) : 0;
}

void CWnd::GetClientRect(RECT* lpRect) const
{
    // Client coordinates start at 0,0, and with no window the rectangle is empty.
    const QRect rect = m_hWnd ? WidgetFromHandle(m_hWnd)->rect() : QRect();
    *lpRect = RECT{0, 0, rect.width(), rect.height()};
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    // Built once: the CMenu wrapper points at the owned item list, so both live as long as this
    // object.
    if (!m_pState->systemMenu) {
        m_pState->systemMenuItems = std::make_unique<HMENU__>();
        m_pState->systemMenuItems->ResetToPlatformItems();
        m_pState->systemMenu = std::make_unique<CMenu>();
        m_pState->systemMenu->m_hMenu = m_pState->systemMenuItems.get();
    }
    // A revert restores the platform's items and returns nullptr, as the Win32 call does.
    if (bRevert) {
        m_pState->systemMenuItems->ResetToPlatformItems();
        return nullptr;
    }
    return m_pState->systemMenu.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Sent rather than stored here, so a WindowProc override sees WM_SETICON; DefWindowProc keeps
    // the handle and returns the previous one.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return m_pState->icons[bBigIcon ? ICON_BIG : ICON_SMALL];
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    MessageBoxRequest request{lpszText ? lpszText : "", lpszCaption ? lpszCaption : AfxGetAppName(), nType};
    return ShowMessageBox(request, m_hWnd);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // A QPointer, because the WM_DESTROY handler may itself delete the widget, and that case ends
    // the call.
    QPointer<QWidget> widget = WidgetFromHandle(m_hWnd);
    SendMessage(WM_DESTROY);
    if (widget.isNull())
        return TRUE;
    // Dialogs this window owns are destroyed with it, each through its own map.
    std::vector<QPointer<DialogWidget>> ownedDialogs;
    // Gathered first as guarded pointers, because destroying one owned dialog can delete another
    // one or the widget itself.
    for (DialogWidget* owned : widget->findChildren<DialogWidget*>(Qt::FindDirectChildrenOnly))
        ownedDialogs.emplace_back(owned);
    for (const QPointer<DialogWidget>& owned : ownedDialogs) {
        if (!owned.isNull() && owned->Owner() != nullptr)
            owned->Owner()->DestroyWindow();
    }
    if (widget.isNull())
        return TRUE;
    // Control members detach from the window's controls.
    std::vector<CWnd*> attached;
    // Collected before detaching, because Detach changes the map being walked.
    for (const auto& [hWnd, wnd] : PermanentWindows()) {
        if (wnd != this && widget->isAncestorOf(WidgetFromHandle(hWnd)))
            attached.push_back(wnd);
    }
    for (CWnd* wnd : attached)
        wnd->Detach();
    // Marked owned so that ReleaseWindowLinks deletes the widget even when it came through Attach.
    m_pState->ownsWindow = true;
    ReleaseWindowLinks();
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd == nullptr)
        return 0;
    QWidget* widget = WidgetFromHandle(m_hWnd);
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of the command, as in Win32.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Close goes through WM_CLOSE, so a WindowProc that does not pass it on keeps the
            // window.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            widget->showMinimized();
            break;
        case SC_RESTORE:
            widget->showNormal();
            break;
        case SC_MOVE:
            if (QWindow* window = widget->windowHandle())
                window->startSystemMove();
            break;
        default:
            break;
        }
        return 0;
    case WM_CLOSE:
        if (qobject_cast<DialogWidget*>(widget)) {
            // A dialog turns Close into its cancel command, delivered once the request is done.
            CWnd* cancel = GetDlgItem(IDCANCEL);
            // A disabled Cancel button blocks closing, with a beep.
            if (cancel && !cancel->IsWindowEnabled()) {
                QApplication::beep();
                return 0;
            }
            const LPARAM source = reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr);
            // Queued, and the lambda looks the dialog up again, so a dialog destroyed in the
            // meantime gets no command.
            QMetaObject::invokeMethod(
                widget,
                [widget, source] {
                    if (CWnd* dialog = FromHandlePermanent(HandleFromWidget(widget)))
                        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), source);
                },
                Qt::QueuedConnection);
        } else {
            DestroyWindow();
        }
        return 0;
    case WM_ICONERASEBKGND:
        // Only a device context that carries a painter can be filled; otherwise FALSE leaves the
        // background to the caller.
        if (auto* dc = reinterpret_cast<HDC>(wParam); dc && dc->painter) {
            dc->painter->fillRect(widget->rect(), widget->palette().window());
            return TRUE;
        }
        return FALSE;
    case WM_SETICON: {
        const std::size_t slot = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
        HICON previous = m_pState->icons[slot];
        m_pState->icons[slot] = reinterpret_cast<HICON>(lParam);
        widget->setWindowIcon(CombinedIcon(m_pState->icons[ICON_BIG], m_pState->icons[ICON_SMALL]));
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        break;
    }
    // Messages not handled above reach the IP-address widget's own handler, and anything else
    // answers 0.
    if (auto* address = qobject_cast<IpAddressWidget*>(widget)) {
        LRESULT result = 0;
        if (address->HandleMessage(message, wParam, lParam, &result))
            return result;
    }
    return 0;
}
