/*
 * Reads and writes a control's text as UTF-8 through the wide-character window API. It also
 * selects or limits an edit control's text and reads or sets a button's check state by sending
 * messages. Conversion to and from UTF-16 happens at each call through the Utf16Text helpers.
 */
#include "platform/toolkit/private/ControlAccess.h"

#include "platform/toolkit/private/Utf16Text.h"

namespace {

std::wstring WindowTextW(HWND hWnd)
{
    // The buffer holds the reported length plus a terminator. The count actually copied decides
    // the final size, and a failed read (0) gives an empty string.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hWnd)) + 1, L'\0');
    const int copied = ::GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

bool IsEdit(HWND hWnd)
{
    wchar_t name[16] = {};
    ::GetClassNameW(hWnd, name, 16);
    return ::lstrcmpiW(name, L"Edit") == 0;
}

} // namespace

std::string ControlText(HWND hWnd)
{
    return Utf8FromWide(WindowTextW(hWnd));
}

void SetControlText(HWND hWnd, std::string_view utf8)
{
    const std::wstring text = WideFromUtf8(utf8);
    // Only a differing text is written; an equal one leaves the control untouched.
    if (WindowTextW(hWnd) != text)
        ::SetWindowTextW(hWnd, text.c_str());
}

void SelectAllText(HWND hWnd)
{
    if (IsEdit(hWnd))
        ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
}

void LimitEditText(HWND hWnd, int nChars)
{
    // Only single-line edit controls get the limit; multiline edits and other classes are left as
    // they are.
    if (IsEdit(hWnd) && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & ES_MULTILINE) == 0)
        ::SendMessageW(hWnd, EM_SETLIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

int ControlCheckState(HWND hWnd)
{
    return static_cast<int>(::SendMessageW(hWnd, BM_GETCHECK, 0, 0));
}

void SetControlCheckState(HWND hWnd, int state)
{
    ::SendMessageW(hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}
