// Resources and painting: strings, templates and icons of the resource table, window icons,
// and a minimised dialog painting its icon through WM_PAINT, CPaintDC and the platform's
// icon-background erase.
#include "ToolkitTestDialog.h"

#include "platform/toolkit/CPaintDC.h"
#include "platform/toolkit/CRect.h"
#include "platform/toolkit/qt/QtHandles.h"
#include "platform/toolkit/ResourceTable.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace toolkit_test;

namespace {

// Palette indexed by letter: 'a' is the first entry, 'b' the second, and 'c' the third, whose
// alpha is partial.
constexpr std::uint32_t kPalette[] = {0xFFFF0000, 0xFF0000FF, 0x8000FF00};
// Each image has as many rows as its size, each with as many letters; '.' marks a clear pixel.
constexpr const char* kRows4[] = {"aabb", "aabb", "c..c", "cccc"};
constexpr const char* kRows2[] = {"bb", "ba"};
// One icon with a 4-pixel and a 2-pixel image, each kept at its own size.
constexpr IconImage kImages[] = {{4, kRows4, kPalette}, {2, kRows2, kPalette}};

constexpr std::uint32_t kSolid[] = {0xFF123456};
// 32 rows of 32 'a', so every pixel of this icon shows kSolid's single colour.
constexpr const char* kSolid32[] = {
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
};
constexpr IconImage kSolidImages[] = {{32, kSolid32, kSolid}};
constexpr int kSolidIcon = 7301;

QImage ImageOf(HICON icon, int size)
{
    // Converted to ARGB32 so that pixel() returns unpremultiplied values comparable with the
    // palette entries.
    return icon->icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ResourceTable, StringsAndTemplatesByIdEmptyOrNullWhenMissing)
{
    ResourceTable::AddString(7201, "Lanvista 정보(&A)...");
    EXPECT_EQ(ResourceTable::LoadString(7201), "Lanvista 정보(&A)...");
    EXPECT_EQ(AfxLoadString(7201), "Lanvista 정보(&A)...");
    // An unregistered id gives an empty string; a missing template or icon gives null.
    EXPECT_EQ(ResourceTable::LoadString(7202), "");
    // Registers the templates the test dialogs use, kControlsDialog among them.
    RegisterTestResources();
    ASSERT_NE(ResourceTable::FindDialog(static_cast<int>(kControlsDialog)), nullptr);
    EXPECT_STREQ(ResourceTable::FindDialog(static_cast<int>(kControlsDialog))->caption, "Toolkit test");
    EXPECT_EQ(ResourceTable::FindDialog(7203), nullptr);
    EXPECT_EQ(ResourceTable::LoadIcon(7204), nullptr);
}

TEST(ResourceTable, IconRowsMapLettersToPaletteEntriesAndDotsToClear)
{
    ResourceTable::AddIcon(7210, kImages);
    HICON icon = ResourceTable::LoadIcon(7210);
    ASSERT_NE(icon, nullptr);
    // LoadIcon hands out the same handle on every call for one id.
    EXPECT_EQ(ResourceTable::LoadIcon(7210), icon) << "one handle per icon";
    const QImage big = ImageOf(icon, 4);
    // Traced through kRows4: (0,0) is 'a' in "aabb", (3,1) is 'b', (0,2) is 'c' with its partial
    // alpha, and (1,2) is '.', fully clear.
    EXPECT_EQ(big.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(big.pixel(3, 1), 0xFF0000FFu);
    EXPECT_EQ(big.pixel(0, 2), 0x8000FF00u);
    EXPECT_EQ(qAlpha(big.pixel(1, 2)), 0);
    const QImage small = ImageOf(icon, 2);
    // Row 1 of kRows2 is "ba", so (1,1) is 'a', the first palette entry.
    EXPECT_EQ(small.pixel(1, 1), 0xFFFF0000u) << "each size keeps its own image";

    // Registering the icon again changes what the handle shows, not the handle.
    ResourceTable::AddIcon(7210, kSolidImages);
    EXPECT_EQ(ResourceTable::LoadIcon(7210), icon);
    // Pixel (5,5) of the 32-pixel image now shows kSolid's colour.
    EXPECT_EQ(ImageOf(icon, 32).pixel(5, 5), 0xFF123456u);
}

TEST(ResourceTable, MalformedIconDataIsRejected)
{
    // A 1-letter second row in a 2-pixel image and a 'd' with a three-entry palette are both
    // rejected with std::invalid_argument.
    constexpr const char* kShortRow[] = {"aa", "a"};
    constexpr const char* kBadLetter[] = {"ad", "aa"};
    const IconImage shortRow[] = {{2, kShortRow, kPalette}};
    const IconImage badLetter[] = {{2, kBadLetter, kPalette}};
    EXPECT_THROW(ResourceTable::AddIcon(7220, shortRow), std::invalid_argument);
    EXPECT_THROW(ResourceTable::AddIcon(7221, badLetter), std::invalid_argument);
    // A rejected icon leaves nothing registered under its id.
    EXPECT_EQ(ResourceTable::LoadIcon(7220), nullptr);
}

// Paints like a dialog of the platform: its icon in the middle while it is minimised.
class IconDialog : public TestDialog {
public:
    IconDialog()
    {
        // Registering again keeps the handle, so every IconDialog gets the one handle for
        // kSolidIcon.
        ResourceTable::AddIcon(kSolidIcon, kSolidImages);
        m_hIcon = ResourceTable::LoadIcon(kSolidIcon);
    }
    HICON m_hIcon;
    int paints = 0;

protected:
    void OnPaint()
    {
        // Counted so the test can check that WM_PAINT reached this handler.
        ++paints;
        // A window that is not minimised leaves painting to the base class.
        if (!IsIconic()) {
            CDialog::OnPaint();
            return;
        }
        CPaintDC dc(this);
        // The background is erased first, through WM_ICONERASEBKGND with the paint context's
        // handle, so that it is painted under the icon and not over it.
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        // Centred on the client area: a 200 by 100 area with a 32-pixel icon gives (200 - 32 + 1)
        // / 2 = 84 and (100 - 32 + 1) / 2 = 34.
        dc.DrawIcon((rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2,
                    (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2, m_hIcon);
    }
    HCURSOR OnQueryDragIcon() { return m_hIcon; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IconDialog, TestDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

// What the window paints itself, without its controls.
QImage OwnPainting(QWidget* window)
{
    QImage image(window->size(), QImage::Format_RGB32);
    // Magenta marks the pixels nobody painted; rendering with only DrawWindowBackground leaves out
    // the child controls.
    image.fill(Qt::magenta);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

TEST(MinimisedPainting, IconCentredOnTheErasedBackground)
{
    IconDialog dialog;
    ASSERT_TRUE(dialog.Open());
    QWidget* window = dialog.Window();
    dialog.ShowWindow(SW_MINIMIZE);
    ASSERT_EQ(dialog.IsIconic(), TRUE);

    const QImage image = OwnPainting(window);
    EXPECT_GT(dialog.paints, 0);
    // The same centring as OnPaint, with the icon metric taken as 32.
    const int x = (image.width() - 32 + 1) / 2;
    const int y = (image.height() - 32 + 1) / 2;
    EXPECT_EQ(image.pixel(x, y), 0xFF123456u);
    // Both corners of the 32-pixel square carry the icon's colour, and the pixel just left of it
    // does not.
    EXPECT_EQ(image.pixel(x + 31, y + 31), 0xFF123456u);
    EXPECT_NE(image.pixel(x - 1, y), 0xFF123456u);
    // Near the corner the window's background colour shows, so the erase painted over the magenta.
    EXPECT_EQ(QColor(image.pixel(1, 1)), window->palette().window().color()) << "the background was erased";

    dialog.ShowWindow(SW_RESTORE);
    ASSERT_EQ(dialog.IsIconic(), FALSE);
    // Restored, the base painting draws no icon at the same point.
    EXPECT_NE(OwnPainting(window).pixel(x, y), 0xFF123456u) << "a normal window paints no icon";
    EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON)), dialog.m_hIcon);
}

TEST(MinimisedPainting, PaintContextOutsidePaintingDrawsNothing)
{
    IconDialog dialog;
    ASSERT_TRUE(dialog.Open());
    // Made outside WM_PAINT, the paint context gets no device context, and drawing through it
    // fails.
    CPaintDC dc(&dialog);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    EXPECT_EQ(dc.DrawIcon(0, 0, dialog.m_hIcon), FALSE);
}

TEST(WindowIcon, BigAndSmallIconsSetTheWindowIcon)
{
    IconDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ResourceTable::AddIcon(7230, kImages);
    HICON other = ResourceTable::LoadIcon(7230);
    // No icon has been set yet, so both SetIcon calls return null.
    EXPECT_EQ(dialog.SetIcon(dialog.m_hIcon, TRUE), nullptr);
    EXPECT_EQ(dialog.SetIcon(dialog.m_hIcon, FALSE), nullptr);
    EXPECT_EQ(dialog.GetIcon(TRUE), dialog.m_hIcon);
    // The window's own icon, rendered at 32 pixels, shows the solid colour of m_hIcon.
    QImage shown = dialog.Window()->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(10, 10), 0xFF123456u);
    // SetIcon returns the small icon set before.
    EXPECT_EQ(dialog.SetIcon(other, FALSE), dialog.m_hIcon) << "returns the icon set before";
    EXPECT_EQ(dialog.GetIcon(FALSE), other);
}

} // namespace
