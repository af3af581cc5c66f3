// The image's version from its file name, and versions compared as update compares them.
#include "cli/FirmwareVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A file path and the version expected from it; nullopt means the name gives no version.
struct NameCase {
    const char* path;
    std::optional<std::string> version;
};

class ImageName : public testing::TestWithParam<NameCase> {};

TEST_P(ImageName, GivesTheVersionBetweenTheFamilyNameAndBin)
{
    EXPECT_EQ(VersionFromImageName(GetParam().path), GetParam().version) << GetParam().path;
}

// Only the last path component counts. The family name is case-sensitive, anything may come before
// it, and something may follow ".bin". The version is digits, a dot and exactly two digits.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageName,
    testing::Values(NameCase{"Brimnet_v3.08.bin", "3.08"}, NameCase{"/srv/fw/Brimnet_v3.08.bin", "3.08"},
                    NameCase{"site-Brimnet_v10.12.bin", "10.12"}, NameCase{"Brimnet_v4.00.bin.bak", "4.00"},
                    // Only the devices' own form is a version: "3.8" would pass for 3.08.
                    NameCase{"Brimnet_v3.8.bin", std::nullopt}, NameCase{"Brimnet_v3.080.bin", std::nullopt},
                    NameCase{"Brimnet_v4.bin", std::nullopt}, NameCase{"Brimnet_v10.1.2.bin", std::nullopt},
                    NameCase{"Brimnet_v.08.bin", std::nullopt}, NameCase{"Brimnet_v-3.08.bin", std::nullopt},
                    NameCase{"Brimnet_v3.0x.bin", std::nullopt},
                    // The folders do not name the version, only the file does.
                    NameCase{"Brimnet_v3.08.bin/image.bin", std::nullopt},
                    NameCase{"Brimnet_v.bin", std::nullopt}, NameCase{"Brimnet_vbeta.bin", std::nullopt},
                    NameCase{"Brimnet_v3..08.bin", std::nullopt}, NameCase{"Brimnet_v3.08-rc1.bin", std::nullopt},
                    NameCase{"Brimnet_v3.08", std::nullopt}, NameCase{"brimnet_v3.08.bin", std::nullopt}));

// The expected result is -1, 0 or 1, as a three-way comparison; nullopt when either side is not in
// the devices' form.
struct OrderCase {
    const char* a;
    const char* b;
    std::optional<int> order;
};

class VersionOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrder, ComparesTheDevicesFormAsNumbers)
{
    EXPECT_EQ(CompareVersions(GetParam().a, GetParam().b), GetParam().order)
        << GetParam().a << " against " << GetParam().b;
}

// The parts compare as numbers, not as text: "10.00" is above "9.99" although "1" sorts before
// "9", and "03.08" equals "3.08".
INSTANTIATE_TEST_SUITE_P(
    Pairs, VersionOrder,
    testing::Values(OrderCase{"3.07", "3.08", -1}, OrderCase{"3.08", "3.08", 0}, OrderCase{"3.09", "3.08", 1},
                    OrderCase{"3.10", "3.09", 1}, OrderCase{"4.00", "3.99", 1}, OrderCase{"10.00", "9.99", 1},
                    OrderCase{"03.08", "3.08", 0},
                    // Not in the devices' form: no order, so neither skipped nor refused.
                    OrderCase{"3.8", "3.08", std::nullopt}, OrderCase{"3", "3.00", std::nullopt},
                    OrderCase{"3.08", "3.08.1", std::nullopt}, OrderCase{"3.0x", "3.08", std::nullopt},
                    OrderCase{"", "3.08", std::nullopt}));

// Spaces are trimmed on both sides. An all-space field gives "", which CompareVersions leaves
// unordered.
TEST(DeviceVersion, IsTheReplysFieldWithoutItsSpaces)
{
    EXPECT_EQ(TrimmedVersion(" 3.07"), "3.07");
    EXPECT_EQ(TrimmedVersion("3.07  "), "3.07");
    EXPECT_EQ(TrimmedVersion("   "), "");
}

} // namespace
