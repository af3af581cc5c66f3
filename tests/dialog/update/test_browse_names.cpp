// Browse accepts an image by the markers in its full path, then loads it; everything else
// is refused with one message and leaves the loaded image alone.

#include <gtest/gtest.h>

#include <string>

#include "UpdateFixture.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// The message text for every refusal, whether of the name or of the file.
constexpr const char kCantOpen[] = "Can't Open File !";

// Base for the browse tests. The constructor body runs after every member, earlier included, has
// been initialised, so it can write and load the earlier image.
class BrowseFixture {
protected:
    // An earlier image, so that a refusal can be seen to keep it.
    BrowseFixture()
    {
        // This path has the marker and a .bin extension, so it is accepted and loaded.
        earlierPath = folder.Write("earlier/Brimnet_v0.bin", earlier);
        Browse(f, files, earlierPath);
    }

    std::string ShownFileName() { return f.Text(IDC_UPDATE_FILE); }

    // A refusal shows a Warning box with the stop icon and keeps the earlier image. The ASSERT
    // here leaves only this helper, not the test.
    void ExpectRefusalLooksRight()
    {
        ASSERT_FALSE(boxes.Boxes().empty());
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(LoadedImage(f.dialog()), earlier);
    }

    DialogFixture f;
    MessageBoxRecorder boxes;
    FileDialogRecorder files;
    ImageFolder folder;
    const std::string earlier = FirmwareBytes(700, 9);
    std::string earlierPath;
};

struct NameCase {
    const char* name;
    const char* path;  // inside the test's folder
    bool accepted;
};

// Acceptance is case-sensitive and looks at the whole path: a lowercase marker or only an
// uppercase .BIN fails, while "bin" anywhere in a directory name is enough, as in bin/ or
// cabinet/.
const NameCase kNameCases[] = {
    {"MarkerAndBinExtension", "fw/Brimnet_v1.2.bin", true},
    {"MarkerInLowerCase", "fw/brimnet_v1.2.bin", false},
    {"ExtensionInUpperCase", "fw/Brimnet_v1.2.BIN", false},
    {"BinInTheDirectoryName", "bin/Brimnet_v1.2.BIN", true},
    {"BinInsideALongerDirectoryName", "cabinet/Brimnet_v1.2.img", true},
    {"MarkerInTheDirectoryName", "Brimnet_v1.2/image.bin", true},
    {"NoMarker", "fw/firmware.bin", false},
};

class BrowseNames : public BrowseFixture, public testing::TestWithParam<NameCase> {};

}  // namespace

TEST_P(BrowseNames, AcceptOnlyPathsWithBothMarkers)
{
    const NameCase& c = GetParam();
    const std::string image = FirmwareBytes(1500, 10);
    const std::string path = folder.Write(c.path, image);
    if (!c.accepted)
        boxes.Expect(kCantOpen);
    Browse(f, files, path);

    // The member takes the chosen path even when the file is refused.
    EXPECT_EQ(f.dialog().m_strUpdateFile, path);
    if (c.accepted) {
        EXPECT_EQ(LoadedImage(f.dialog()), image);
        EXPECT_EQ(ShownFileName(), path);
    } else {
        ExpectRefusalLooksRight();
        // The box is refreshed only by the next exchange towards the controls.
        EXPECT_EQ(ShownFileName(), earlierPath);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BrowseNames, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

class Browsing : public BrowseFixture, public testing::Test {};

// The fixture's own Browse is the only request made by this test.
TEST_F(Browsing, OffersAnOpenDialogForBinaryFiles)
{
    ASSERT_EQ(files.Requests().size(), 1u);
    const FileDialogRequest& request = files.Requests().front();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.qtFilter, QtFilterFromWindowsFilter("Binary File (*.bin)|*.bin|All Files (*.*)|*.*||"));
    // Both flags must be set and file-must-exist must be clear, so a missing file reaches the
    // dialog's own open check, as BrowseUnopenable shows.
    EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_NOCHANGEDIR), OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    EXPECT_EQ(request.flags & OFN_FILEMUSTEXIST, 0u);
}

TEST_F(Browsing, CancelChangesNothing)
{
    // The trace is saved first, to show that Cancel adds nothing to it.
    const std::string trace = f.dialog().m_strTrace;
    files.ExpectCancel();
    f.Click(IDC_BROWSE);

    EXPECT_EQ(f.dialog().m_strUpdateFile, earlierPath);
    EXPECT_EQ(ShownFileName(), earlierPath);
    EXPECT_EQ(f.dialog().m_strTrace, trace);
    EXPECT_EQ(LoadedImage(f.dialog()), earlier);
}

// A path whose name passes the check but cannot be read, either because nothing is there or
// because it is a directory.
struct UnopenableCase {
    const char* name;
    bool makeDirectory;
};

class BrowseUnopenable : public BrowseFixture, public testing::TestWithParam<UnopenableCase> {};

TEST_P(BrowseUnopenable, KeepsTheEarlierImageButShowsTheNewPath)
{
    const std::string path = folder.Path("fw/Brimnet_v9.bin");
    if (GetParam().makeDirectory) {
        // Building a u8string makes the filesystem read the path's bytes as UTF-8.
        ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(std::u8string(path.begin(), path.end()))));
    }
    boxes.Expect(kCantOpen);
    Browse(f, files, path);

    ExpectRefusalLooksRight();
    // Unlike a refused name, an unopenable file still has its path shown in the box.
    EXPECT_EQ(ShownFileName(), path);
}

INSTANTIATE_TEST_SUITE_P(Files, BrowseUnopenable,
                         testing::Values(UnopenableCase{"Missing", false}, UnopenableCase{"Directory", true}),
                         [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });
