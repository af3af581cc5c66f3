/*
 * Makes a fresh folder under the system temp directory whose path contains neither "bin" nor
 * "Brimnet_v", writes files into it by relative UTF-8 names, and removes the whole tree when the
 * object is destroyed. Names pass through std::u8string in both directions, so non-ASCII bytes
 * survive where the narrow path encoding is not UTF-8. Write, WriteImage and Path all resolve
 * against the same m_root.
 */
#include "tests/support/ImageFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

fs::path FromUtf8(const std::string& text)
{
    // make_preferred turns forward slashes into the system's separator, so "sub/a.bin" becomes
    // sub\a.bin on Windows.
    return fs::path(std::u8string(text.begin(), text.end())).make_preferred();
}

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

ImageFolder::ImageFolder()
{
    // A random folder name can spell "bin"; draw again, a bounded number of times.
    std::random_device seed;
    std::mt19937 random(seed());
    // create_directory returns false when the folder already exists, so a name clash also draws
    // again; if all twenty draws fail, m_root keeps the last candidate and the checks below report
    // it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        m_root = fs::temp_directory_path() / ("lanvista-images-" + std::to_string(random()));
        const std::string path = Utf8(m_root);
        if (path.find("bin") == std::string::npos && path.find("Brimnet_v") == std::string::npos &&
            fs::create_directory(m_root))
            break;
    }
    EXPECT_TRUE(fs::is_directory(m_root)) << Utf8(m_root);
    EXPECT_EQ(Utf8(m_root).find("bin"), std::string::npos) << Utf8(m_root);
}

ImageFolder::~ImageFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a removal failure from throwing out of the destructor.
    fs::remove_all(m_root, ignored);
}

std::string ImageFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path path = FromUtf8(Path(name));
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    EXPECT_FALSE(error) << error.message();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    EXPECT_TRUE(file.is_open()) << Utf8(path);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    EXPECT_TRUE(file.good()) << Utf8(path);
    return Utf8(path);
}

std::string ImageFolder::WriteImage(const std::string& name, std::size_t size) const
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return Write(name, bytes);
}

std::string ImageFolder::Path(const std::string& name) const
{
    return Utf8(m_root / FromUtf8(name));
}
