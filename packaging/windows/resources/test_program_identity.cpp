// The built programs as Explorer reads them: version information from the one version, the
// icon drawn from the dialog's artwork, and a manifest that asks for no elevation and names
// the Windows versions.
#include "lanvista/Version.h"
#include "ui/ResourceTemplates.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One built program under test. Its name gives the expected OriginalFilename and the case's label,
// and its path is what gets loaded and queried.
struct Program {
    const char* name;
    const wchar_t* path;
    const char* manifestMust;  // what only this program's manifest says
};

// Widens each byte to one wide character, so it compares correctly only for ASCII text such as the
// version and the name.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring StringValue(const std::vector<char>& info, const wchar_t* key)
{
    void* value = nullptr;
    UINT length = 0;
    // Only the 040904B0 string table is read, so strings stored under any other translation come
    // back empty.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
    // A missing key and an empty value both give an empty string, which the non-empty checks count
    // as a failure.
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    // The value points into info, so it is copied out while info still lives.
    return std::wstring(static_cast<const wchar_t*>(value));
}

class ProgramIdentity : public testing::TestWithParam<Program> {
protected:
    void SetUp() override
    {
        // Loading as a data file and image resource runs none of the program's code, so its
        // resources can be read wherever the test runs.
        m_module = LoadLibraryExW(GetParam().path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << "cannot open " << GetParam().name << ": error " << GetLastError();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp leaves m_module null, and TearDown still runs.
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_P(ProgramIdentity, VersionInformationCarriesTheOneVersionAndTheLicence)
{
    const DWORD size = GetFileVersionInfoSizeW(GetParam().path, nullptr);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(GetParam().path, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string version = LANVISTA_VERSION;
    // For a version such as 3.7, major is 3 and minor is 7, and MAKELONG puts major in the high
    // word: 0x00030007.
    const DWORD major = std::stoul(version.substr(0, version.find('.')));
    const DWORD minor = std::stoul(version.substr(version.find('.') + 1));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    // The two lower parts are zero, matching the ".0.0" that the string values carry.
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(StringValue(info, L"FileVersion"), Wide(version + ".0.0"));
    EXPECT_EQ(StringValue(info, L"ProductVersion"), Wide(version + ".0.0"));
    EXPECT_EQ(StringValue(info, L"ProductName"), L"Lanvista");
    EXPECT_EQ(StringValue(info, L"OriginalFilename"), Wide(std::string(GetParam().name) + ".exe"));
    EXPECT_FALSE(StringValue(info, L"CompanyName").empty());
    EXPECT_FALSE(StringValue(info, L"FileDescription").empty());
    EXPECT_NE(StringValue(info, L"LegalCopyright").find(L"GPL-3.0-or-later"), std::wstring::npos);
}

// The 32-pixel icon, read back through the system, is the dialog's own 32-pixel image.
TEST_P(ProgramIdentity, IconIsTheDialogsArtwork)
{
    HICON icon = static_cast<HICON>(LoadImageW(m_module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr) << "no icon 1: error " << GetLastError();
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = 32;
    format.bmiHeader.biHeight = -32;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(32 * 32);
    HDC screen = GetDC(nullptr);
    // The colour bitmap is converted into the top-down 32-bit format above; the call returns the
    // number of rows copied, which is 32 on success.
    const int rows = GetDIBits(screen, parts.hbmColor, 0, 32, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Every handle is released before the next assertion, because a failed ASSERT returns from the
    // test at once.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    ASSERT_EQ(rows, 32);

    // The first image has to be the 32-pixel one, so that it is compared at the size loaded above.
    const IconImage& art = kAppIconImages[0];
    ASSERT_EQ(art.size, 32);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const char letter = art.rows[y][x];
            const std::uint32_t want = letter == '.' ? 0u : art.palette[static_cast<std::size_t>(letter - 'a')];
            // Where the art is transparent, only the pixel's alpha must be zero and its colour
            // bytes are not compared. Elsewhere the whole ARGB value must match, so a wanted
            // 0xFF336699 passes only as exactly that.
            if ((want >> 24) == 0 ? (pixels[y * 32 + x] >> 24) != 0 : pixels[y * 32 + x] != want)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels unlike the dialog's icon";
}

TEST_P(ProgramIdentity, ManifestAsksForNoElevationAndNamesTheWindowsVersions)
{
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(m_module, found)));
    // SizeofResource bounds the text, because the resource need not end with a zero byte.
    const std::string manifest(text, SizeofResource(m_module, found));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    for (const char* os : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
        EXPECT_NE(manifest.find(os), std::string::npos) << os;
    // Besides the shared parts, each program's manifest must hold its own marker.
    EXPECT_NE(manifest.find(GetParam().manifestMust), std::string::npos) << manifest;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramIdentity,
                         testing::Values(Program{"lanvista", LANVISTA_DIALOG_EXE, "<dpiAware"},
                                         Program{"lanvista-cli", LANVISTA_CLI_EXE, "<longPathAware"}),
                         [](const testing::TestParamInfo<Program>& info) {
                             // The label ends each case's name, as in
                             // Programs/ProgramIdentity.IconIsTheDialogsArtwork/Dialog, so a
                             // failure shows which program it came from.
                             return std::string(info.param.name) == "lanvista" ? "Dialog" : "Tool";
                         });

}  // namespace
