/*
 * Tests CFile's read path on real files in a fresh temporary folder for each test. It covers
 * opening in read mode, the reported length, reads in sequence that stop at the end of the file,
 * refusal of paths that are not readable files, and reopening or closing the file. CFileTest
 * creates and removes the folder. Write stores bytes under a UTF-8 name and returns the UTF-8 path
 * that Open takes.
 */
#include "platform/CFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own per test, removed with the fixture.
class CFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test. For parameterized tests the name carries a "/index"
        // suffix, which create_directories turns into a subfolder. remove_all first clears
        // anything a previous run left behind.
        folder_ = fs::temp_directory_path() / (std::string("lanvista-cfile-") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    /// Writes `bytes` to the file `name` (UTF-8) in the folder; returns its path as UTF-8.
    std::string Write(const std::u8string& name, const std::string& bytes) const
    {
        const fs::path path = folder_ / fs::path(name);
        // The temporary ofstream closes at the end of the statement, so the file is complete
        // before any Open.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Utf8(path);
    }
    std::string Utf8(const fs::path& path) const
    {
        // Copies the UTF-8 bytes one for one, so a name outside ASCII reaches Open as UTF-8
        // whatever the narrow encoding of the system.
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    fs::path folder_;
};

// Each byte is (i * 7 + 3) & 0xFF, for example 3, 10, 17. A dropped, repeated or shifted byte
// therefore changes the content.
std::string Bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

struct NamedFile {
    const char8_t* name;
    std::size_t size;
};

class CFileReadsTest : public CFileTest, public ::testing::WithParamInterface<NamedFile> {};

TEST_P(CFileReadsTest, ReadsTheWholeFileThenNothing)
{
    const std::string bytes = Bytes(GetParam().size);
    const std::string path = Write(GetParam().name, bytes);

    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    EXPECT_EQ(file.GetLength(), bytes.size());
    // The 16 spare bytes of 0x55 ask for more than the file holds and reveal any write past what
    // was read.
    std::vector<char> buffer(bytes.size() + 16, '\x55');
    const UINT read = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
    ASSERT_EQ(read, bytes.size());
    EXPECT_EQ(std::string(buffer.data(), read), bytes);
    EXPECT_EQ(buffer[read], '\x55') << "nothing written past what was read";
    // Once the end is reached, a further read returns 0.
    EXPECT_EQ(file.Read(buffer.data(), static_cast<UINT>(buffer.size())), 0u);
}

// The empty image, a plain name, a name outside ASCII (the layer's texts are UTF-8), and a
// file larger than one read of the system hands over at once.
INSTANTIATE_TEST_SUITE_P(Files, CFileReadsTest,
                         ::testing::Values(NamedFile{u8"empty.bin", 0}, NamedFile{u8"image.bin", 1000},
                                           NamedFile{u8"펌웨어 ü.bin", 333},
                                           NamedFile{u8"large.bin", 9 * 1024 * 1024 + 17}));

TEST_F(CFileTest, ReadsInPiecesFromWhereTheLastReadEnded)
{
    const std::string bytes = Bytes(10);
    const std::string path = Write(u8"pieces.bin", bytes);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    // The second read starts at byte 4 and returns the remaining 6 even though it asks for 16.
    char first[4]{}, rest[16]{};
    ASSERT_EQ(file.Read(first, sizeof first), 4u);
    ASSERT_EQ(file.Read(rest, sizeof rest), 6u);
    EXPECT_EQ(std::string(first, 4) + std::string(rest, 6), bytes);
}

TEST_F(CFileTest, DoesNotOpenWhatIsNotAReadableFile)
{
    fs::create_directories(folder_ / "folder.bin");
    // A missing file, a directory, an empty path and a name that is not UTF-8 must each fail to
    // open.
    const std::vector<std::string> paths = {
        Utf8(folder_ / "missing.bin"),
        Utf8(folder_ / "folder.bin"),
        "",
        std::string("bad-\xff\xfe.bin"),  // not UTF-8
    };
    for (const std::string& path : paths) {
        CFile file;
        EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead)) << path;
        char byte = 0;
        // After a failed Open, Read returns 0 and GetLength reports 0.
        EXPECT_EQ(file.Read(&byte, 1), 0u) << path;
        EXPECT_EQ(file.GetLength(), 0u) << path;
    }
}

TEST_F(CFileTest, AClosedOrReopenedFileReadsOnlyTheNewFile)
{
    const std::string a = Write(u8"a.bin", "first");
    const std::string b = Write(u8"b.bin", "second!");
    CFile file;
    ASSERT_TRUE(file.Open(a.c_str(), CFile::modeRead));
    // Opening again while a file is open switches to the new file, and reads return only its 7
    // bytes.
    ASSERT_TRUE(file.Open(b.c_str(), CFile::modeRead));
    char buffer[16]{};
    ASSERT_EQ(file.Read(buffer, sizeof buffer), 7u);
    EXPECT_EQ(std::string(buffer, 7), "second!");
    // After Close, Read returns 0 and GetLength reports 0.
    file.Close();
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.GetLength(), 0u);
}

}  // namespace
