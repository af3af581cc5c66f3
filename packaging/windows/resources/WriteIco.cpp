// Writes the program's icon as a Windows .ico file, from the same artwork the dialog and the
// Linux icon theme draw: each size from the largest image it is a multiple of, as 32-bit
// images with an alpha channel. Built and run on the build machine, so it uses no Windows
// call and no Qt.
//   write_ico OUTPUT.ico
#include "ui/ResourceTemplates.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 32, 48, 256};

void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

const IconImage* SourceFor(int size)
{
    const IconImage* source = nullptr;
    for (const IconImage& image : kAppIconImages)
        if (size % image.size == 0 && (source == nullptr || image.size > source->size))
            source = &image;
    return source;
}

// One entry's image: a bitmap header of twice the height (colour and mask), BGRA rows from
// the bottom up, then the mask, which alpha makes redundant but Windows still reads.
std::vector<std::uint8_t> ImageOf(const IconImage& source, int size)
{
    std::vector<std::uint8_t> out;
    const int scale = size / source.size;
    const std::size_t maskRow = ((static_cast<std::size_t>(size) + 31) / 32) * 4;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(size * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskRow * size));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const char letter = source.rows[y / scale][x / scale];
            const std::uint32_t argb = letter == '.' ? 0u : source.palette[static_cast<std::size_t>(letter - 'a')];
            Put32(out, argb);  // little-endian ARGB is the bitmap's B, G, R, A
        }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < size; ++x)
            if (source.rows[y / scale][x / scale] == '.')
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_ico OUTPUT.ico\n");
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> images;
    for (const int size : kSizes) {
        const IconImage* source = SourceFor(size);
        if (source == nullptr) {
            std::fprintf(stderr, "write_ico: no image divides %d pixels\n", size);
            return 1;
        }
        images.push_back(ImageOf(*source, size));
    }
    std::vector<std::uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // an icon
    Put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<std::uint8_t>(kSizes[i] == 256 ? 0 : kSizes[i]));  // 0 stands for 256
        file.push_back(static_cast<std::uint8_t>(kSizes[i] == 256 ? 0 : kSizes[i]));
        file.push_back(0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<std::uint32_t>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "write_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
