// The checksum devsim takes of an image as its pieces arrive: any cut of the image into
// pieces gives the checksum of the whole, and leaves the image's bytes as they were.

#include "devsim/RunningCrc.h"
#include "link/Crc.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

namespace {

struct CutCase {
    const char* name;
    std::size_t imageSize;
    std::vector<std::size_t> pieces;  // sizes in order; what is left is one last piece
};

void PrintTo(const CutCase& row, std::ostream* out)
{
    *out << row.name;
}

// Every byte value, the register's own bytes among them.
std::vector<unsigned char> Image(std::size_t size)
{
    std::vector<unsigned char> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<unsigned char>(i * 167 + i / 251);
    return image;
}

class RunningCrcTest : public testing::TestWithParam<CutCase> {};

TEST_P(RunningCrcTest, EqualsTheWholeImagesChecksum)
{
    const CutCase& row = GetParam();
    const std::vector<unsigned char> original = Image(row.imageSize);
    std::vector<unsigned char> image = original;
    RunningCrc crc;
    std::size_t at = 0;
    for (const std::size_t piece : row.pieces) {
        crc.Add(image.data() + at, piece);
        at += piece;
    }
    crc.Add(image.data() + at, image.size() - at);
    EXPECT_EQ(crc.Value(), CalcCrcBitLoop(original.data(), original.size()));
    EXPECT_EQ(image, original);
}

std::vector<std::size_t> Repeated(std::size_t piece, std::size_t times)
{
    return std::vector<std::size_t>(times, piece);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, RunningCrcTest,
    testing::Values(CutCase{"Whole", 4096, {}},
                    CutCase{"Empty", 0, {}},
                    CutCase{"EmptyPiecesBetween", 1000, {0, 300, 0, 0, 300}},
                    CutCase{"ShortImageByteByByte", 3, {1, 1}},
                    CutCase{"PiecesShorterThanTheRegister", 64, {1, 2, 3, 1, 2, 3}},
                    CutCase{"PiecesOfFourAndFive", 100, {4, 5, 4, 5, 4}},
                    CutCase{"ShortPieceAfterLongOnes", 3000, {1024, 1024, 3}},
                    CutCase{"LastPieceOfOneByte", 4097, {4096}},
                    CutCase{"PiecesAsTheSocketGivesThem", 3 << 20, {65536, 1 << 20, 12345, 1 << 20}},
                    CutCase{"ManyEqualPieces", 1 << 20, Repeated(4096, 255)},
                    CutCase{"OddPiecesOnWideFolds", 70000, {257, 4099, 32768, 511}}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace
