#pragma once
// A folder of the test's own for firmware images, removed with everything in it. Its own path
// holds neither part of the image name rule ("bin", "Brimnet_v"), so only the names a test
// chooses decide. No Qt: the CLI's tests use it as the dialog's do.

#include <cstddef>
#include <filesystem>
#include <string>

class ImageFolder {
public:
    ImageFolder();
    ~ImageFolder();
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;

    /// Writes bytes at the relative name (sub-folders are made); returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    /// Writes an image of size bytes (every byte value, zero included) at the relative name;
    /// returns the full path.
    std::string WriteImage(const std::string& name, std::size_t size = kImageSize) const;
    /// The full path of name, in UTF-8 with the system's separators.
    std::string Path(const std::string& name) const;
    const std::filesystem::path& root() const { return m_root; }

    static constexpr std::size_t kImageSize = 200000;

private:
    std::filesystem::path m_root;
};
