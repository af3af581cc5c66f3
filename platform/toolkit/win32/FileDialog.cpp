/*
 * Shows the common open or save file dialog described by a FileDialogSetup and returns the chosen
 * path as UTF-8. It returns nullopt when the dialog reports no choice. The filter, default
 * extension and path buffer are locals, because OPENFILENAMEW only points at them for the length
 * of the call.
 */
#include "platform/toolkit/private/FileDialogWrapper.h"

#include "platform/toolkit/private/Utf16Text.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// "Text (*.txt)|*.txt||" as the dialog takes it: each '|' a terminator, two at the end.
std::wstring NativeFilter(const std::string& filter)
{
    std::wstring native = WideFromUtf8(filter);
    for (wchar_t& c : native) {
        if (c == L'|')
            c = L'\0';
    }
    // The two extra terminators end the list, so "A|*.a|" becomes "A\0*.a\0\0\0".
    native.append(2, L'\0');
    return native;
}

} // namespace

std::optional<std::string> RunRealFileDialog(const FileDialogSetup& setup)
{
    const std::wstring filter = NativeFilter(setup.windowsFilter);
    const std::wstring defExt = WideFromUtf8(setup.defExt);
    // The buffer leaves room for long paths. The initial name is cut short so that at least one
    // terminator stays in place.
    std::vector<wchar_t> path(32768, L'\0');
    const std::wstring initial = WideFromUtf8(setup.fileName);
    initial.copy(path.data(), std::min(initial.size(), path.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = setup.owner;
    dialog.lpstrFilter = setup.windowsFilter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
    // The process's current directory is left as it was.
    dialog.Flags = setup.request.flags | OFN_NOCHANGEDIR | OFN_EXPLORER;
    const BOOL chosen = setup.request.open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (!chosen)
        return std::nullopt;
    return Utf8FromWide(path.data());
}
