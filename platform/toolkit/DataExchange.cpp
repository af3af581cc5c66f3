/*
 * Moves values between a dialog's members and its controls, and validates them, for UpdateData.
 * Each DDX_ routine first calls PrepareCtrl or PrepareEditCtrl, which record that control as the
 * last one touched. A following DDV_ routine checks the value just read; on failure it shows a
 * prompt through AfxMessageBox and calls Fail, which focuses the last control (selecting an edit's
 * text) and throws DataExchangeFailure. m_bSaveAndValidate picks the direction: TRUE reads
 * controls into members, FALSE writes members to controls and skips the range and length checks.
 */
#include "platform/toolkit/DataExchange.h"

#include "platform/toolkit/CWnd.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/private/ControlAccess.h"
#include "platform/toolkit/private/DataExchangeFailure.h"
#include "platform/toolkit/private/DialogNumberText.h"
#include "platform/toolkit/private/Utf16Text.h"

#include <charconv>
#include <optional>
#include <stdexcept>

namespace {

// The toolkit's validation prompts.
constexpr char kParseUnsignedPrompt[] = "양의 정수를 입력하십시오.";
constexpr char kStringSizePrompt[] = "%1 이하의 문자를 입력하십시오.";
constexpr char kIntegerRangePrompt[] = "%1와(과) %2 사이의 정수를 입력하십시오.";

// Searching resumes past the inserted value, so a value that itself contains the mark is not
// replaced again; e.g. "%1 to %1" with 5 gives "5 to 5".
void ReplaceAll(std::string& text, std::string_view mark, std::string_view value)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

std::string FormatPrompt(const char* prompt, long long first)
{
    std::string text = prompt;
    ReplaceAll(text, "%1", std::to_string(first));
    return text;
}

// Fills %1 first and then %2; e.g. a range of 1 to 99 puts 1 in place of %1 and 99 in place of %2.
std::string FormatPrompt(const char* prompt, long long first, long long second)
{
    std::string text = FormatPrompt(prompt, first);
    ReplaceAll(text, "%2", std::to_string(second));
    return text;
}

// Fail always throws, so no code runs after this call.
[[noreturn]] void FailWithPrompt(CDataExchange* pDX, const std::string& prompt)
{
    AfxMessageBox(prompt.c_str(), MB_ICONEXCLAMATION);
    pDX->Fail();
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* control = m_pDlgWnd->GetDlgItem(nIDC);
    // A missing control is a program error, thrown as invalid_argument rather than a validation
    // failure, so UpdateData does not catch it.
    if (control == nullptr)
        throw std::invalid_argument("data exchange with a control that does not exist: " + std::to_string(nIDC));
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return control->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail()
{
    // Only a reading exchange that has touched a control moves the focus; either way the exchange
    // stops by throwing.
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->SetFocus();
            if (m_bEditLastControl)
                SelectAllText(control->m_hWnd);
        }
    }
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    // An exchange to the controls writes every member, most unchanged: an unchanged one is
    // compared in place and never rewritten.
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWnd);
    else
        SetControlText(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char digits[10];
        // to_chars writes no terminator, so the view takes exactly end - digits characters.
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        SetControlText(hWnd, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        return;
    }
    // Text that does not parse (empty, negative, or with stray characters) shows the unsigned
    // prompt and stops the exchange, and the member keeps its old value.
    const std::optional<UINT> parsed = ParseUnsignedDialogText(ControlText(hWnd));
    if (!parsed)
        FailWithPrompt(pDX, kParseUnsignedPrompt);
    value = *parsed;
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars)
{
    // Characters as the edit control counts them: UTF-16 units.
    if (pDX->m_bSaveAndValidate && WideFromUtf8(value).size() > static_cast<std::size_t>(nChars))
        FailWithPrompt(pDX, FormatPrompt(kStringSizePrompt, nChars));
    // Reached when writing, or when reading once the length check has passed, and only if the
    // preceding DDX_ call was to an edit control.
    if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl) {
        if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))
            LimitEditText(control->m_hWnd, nChars);
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    // Members out of range on their way to the controls are shown as they are.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Both bounds are inclusive; e.g. with min 1 and max 10, 10 passes while 0 and 11 fail.
    if (value < minVal || value > maxVal)
        FailWithPrompt(pDX, FormatPrompt(kIntegerRangePrompt, minVal, maxVal));
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlCheckState(hWnd);
        return;
    }
    // Values outside the three BST_ states are reset to unchecked, and the member itself is
    // changed.
    if (value < 0 || value > 2)
        value = 0;
    SetControlCheckState(hWnd, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A member that already wraps a window is left alone, so repeated exchanges attach it only
    // once.
    if (rControl.m_hWnd != nullptr)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // Attach fails here when another wrapper holds the handle, which is a program error and not a
    // validation failure.
    if (!rControl.Attach(hWnd))
        throw std::logic_error("control " + std::to_string(nIDC) + " has a member attached already");
}
