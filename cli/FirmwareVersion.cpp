/*
 * Firmware versions are parsed as digits, a dot and exactly two digits, and VersionParts is the
 * one check every function here shares. VersionFromImageName takes the version from an image's
 * file name, TrimmedVersion strips the spaces around a reply's version field, and CompareVersions
 * orders two versions as numbers.
 */
#include "cli/FirmwareVersion.h"

#include "cli/InputText.h"

#include <charconv>
#include <filesystem>
#include <utility>

namespace {

// "3.08" -> {3, 8}: the devices' own form, digits, a dot and two digits. "3.8" is not one
// of them (a device that runs 3.08 shows "3.08"), so it is no version at all.
std::optional<std::pair<unsigned long, unsigned long>> VersionParts(std::string_view text)
{
    const std::size_t dot = text.find('.');
    // Exactly two characters must follow the dot: "3.08" has its dot at 1 and size 4, which
    // passes, while "3.8" and "3.108" are refused.
    if (dot == std::string_view::npos || text.size() - dot != 3)
        return std::nullopt;
    unsigned long major = 0;
    const auto [majorEnd, majorError] = std::from_chars(text.data(), text.data() + dot, major);
    // Refuses an empty major part (".08"), a sign, and anything other than digits before the dot
    // ("3a.08").
    if (majorError != std::errc() || majorEnd != text.data() + dot || dot == 0)
        return std::nullopt;
    const std::string_view minor = text.substr(dot + 1);
    if (minor.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // The two minor digits are read as one number: "3.10" gives {3, 10}, which is newer than {3,
    // 9} from "3.09".
    return std::pair(major, static_cast<unsigned long>((minor[0] - '0') * 10 + (minor[1] - '0')));
}

} // namespace

std::optional<std::string> VersionFromImageName(const std::string& path)
{
    static constexpr std::string_view kBefore = "Brimnet_v";
    static constexpr std::string_view kAfter = ".bin";
    // Only the file name is searched, so "Brimnet_v" in a folder name does not count.
    const std::string name = Utf8Of(PathFromUtf8(path).filename());
    const std::size_t start = name.find(kBefore);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t from = start + kBefore.size();
    // Only the first "Brimnet_v" is used, and the version runs to the first ".bin" after it:
    // "Brimnet_v3.08.bin.bak" gives "3.08".
    const std::size_t end = name.find(kAfter, from);
    if (end == std::string::npos)
        return std::nullopt;
    std::string version = name.substr(from, end - from);
    if (!VersionParts(version))
        return std::nullopt;
    return version;
}

std::string TrimmedVersion(std::string_view shown)
{
    // Only spaces are removed, not tabs or other whitespace.
    while (!shown.empty() && shown.front() == ' ')
        shown.remove_prefix(1);
    while (!shown.empty() && shown.back() == ' ')
        shown.remove_suffix(1);
    return std::string(shown);
}

std::optional<int> CompareVersions(std::string_view a, std::string_view b)
{
    const auto left = VersionParts(a);
    const auto right = VersionParts(b);
    if (!left || !right)
        return std::nullopt;
    if (*left == *right)
        return 0;
    // The pairs compare major first, then minor.
    return *left < *right ? -1 : 1;
}
