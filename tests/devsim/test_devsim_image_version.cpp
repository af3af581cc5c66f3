// The version a simulated device takes from an image it acknowledged: where in the image's
// bytes the name may sit, what does not count as one, and the same search over an image
// that comes in pieces.

#include "devsim/ImageVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct ImageCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> version;
};

void PrintTo(const ImageCase& row, std::ostream* out)
{
    *out << row.name;
}

// Binary filler around the text, zero bytes and bytes above 0x7f included.
std::string Binary(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 37 + 11);
    return bytes;
}

class ImageVersionSearchTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageVersionSearchTest, FindsTheFirstWholeName)
{
    const ImageCase& row = GetParam();
    ImageVersionSearch search;
    search.Continue(QByteArray(row.bytes.data(), static_cast<qsizetype>(row.bytes.size())), true);
    EXPECT_EQ(search.Found(), row.version);
}

// As a download takes it: the image's bytes so far, at every place the image may be cut
// and once more five bytes on, then the whole.
TEST_P(ImageVersionSearchTest, IsTheSameWhereverTheImageIsCut)
{
    const ImageCase& row = GetParam();
    const QByteArray image(row.bytes.data(), static_cast<qsizetype>(row.bytes.size()));
    for (qsizetype cut = 0; cut <= image.size(); ++cut) {
        ImageVersionSearch search;
        search.Continue(image.left(cut), false);
        search.Continue(image.left(cut + 5), false);
        search.Continue(image, true);
        ASSERT_EQ(search.Found(), row.version) << "cut at " << cut;
    }
}

const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Rules, ImageVersionSearchTest,
    testing::Values(ImageCase{"Empty", "", std::nullopt},
                    ImageCase{"NameAlone", "Brimnet_v3.08", "3.08"},
                    ImageCase{"AfterZeroBytes", Binary(4096) + kNul + "Brimnet_v2.50" + Binary(100), "2.50"},
                    ImageCase{"AtTheVeryEnd", Binary(5000) + "Brimnet_v4.01", "4.01"},
                    ImageCase{"CutOffByTheEnd", Binary(5000) + "Brimnet_v4.0", std::nullopt},
                    ImageCase{"MarkerOnlyAtTheEnd", Binary(5000) + "Brimnet_v", std::nullopt},
                    ImageCase{"FirstOfTwo", "Brimnet_v1.11 Brimnet_v2.22", "1.11"},
                    ImageCase{"BrokenFirstThenWhole", "Brimnet_v3x08 Brimnet_v-1.00 Brimnet_v3.09", "3.09"},
                    ImageCase{"InsideAnotherMarker", "Brimnet_vBrimnet_v5.55", "5.55"},
                    ImageCase{"TwoDigitsBeforeThePoint", "Brimnet_v10.1" + Binary(64), std::nullopt},
                    ImageCase{"OtherCase", "brimnet_v3.08 BRIMNET_V3.08", std::nullopt},
                    ImageCase{"NulInsideTheName", "Brimnet" + kNul + "v3.08", std::nullopt}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

} // namespace
