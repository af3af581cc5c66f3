// lanvista-path-entry add|remove FOLDER: adds FOLDER to the machine's PATH, or takes out every
// entry that names it (with or without a closing backslash, in any case), leaving the other
// entries, empty ones included, as they were. The MSI runs it: wixl has no Environment table,
// and setx would cut a PATH longer than 1024 characters.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

const wchar_t* const kEnvironment = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

bool SameFolder(const std::wstring& entry, std::wstring folder)
{
  while (!folder.empty() && folder.back() == L'\\') {
    folder.pop_back();
  }
  std::wstring trimmed = entry;
  while (!trimmed.empty() && trimmed.back() == L'\\') {
    trimmed.pop_back();
  }
  return !folder.empty() &&
         CompareStringOrdinal(trimmed.c_str(), static_cast<int>(trimmed.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

std::wstring Without(const std::wstring& path, const std::wstring& folder)
{
  std::wstring kept;
  bool first = true;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L';', start);
    const std::wstring entry = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!SameFolder(entry, folder)) {
      kept += first ? entry : L";" + entry;
      first = false;
    }
    if (end == std::wstring::npos) {
      return kept;
    }
    start = end + 1;
  }
}

}  // namespace

int main()
{
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) {
    return 2;
  }
  const std::wstring action = argv[1];
  std::wstring folder = argv[2];
  while (folder.size() > 3 && folder.back() == L'\\') {
    folder.pop_back();
  }
  if (action != L"add" && action != L"remove") {
    return 2;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironment, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return 1;
  }
  // Read whole, unexpanded: %SystemRoot% and the like stay as they are.
  std::wstring path;
  DWORD type = REG_EXPAND_SZ;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return 1;
    }
    path = buffer.data();
  } else if (status != ERROR_FILE_NOT_FOUND) {
    RegCloseKey(key);
    return 1;
  }
  std::wstring changed = Without(path, folder);
  if (action == L"add") {
    changed = changed != path ? path : path.empty() ? folder : path.back() == L';' ? path + folder : path + L";" + folder;
  }
  status = ERROR_SUCCESS;
  if (changed != path) {
    status = RegSetValueExW(key, L"Path", 0, type == REG_SZ ? REG_SZ : REG_EXPAND_SZ,
                            reinterpret_cast<const BYTE*>(changed.c_str()),
                            static_cast<DWORD>((changed.size() + 1) * sizeof(wchar_t)));
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
  }
  RegCloseKey(key);
  LocalFree(argv);
  return status == ERROR_SUCCESS ? 0 : 1;
}
