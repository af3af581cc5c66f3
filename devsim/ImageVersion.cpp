#include "devsim/ImageVersion.h"

#include <string_view>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::string> VersionInImage(const QByteArray& image)
{
    // string_view's find looks for the first byte with memchr: about 6 ms over a 64 MiB
    // image, where QByteArray::indexOf's skip table took 25-35 ms, all of it before the ACK.
    static constexpr std::string_view kMarker("Brimnet_v");
    const std::string_view bytes(image.constData(), static_cast<std::size_t>(image.size()));
    for (std::size_t at = bytes.find(kMarker); at != std::string_view::npos; at = bytes.find(kMarker, at + 1)) {
        const std::size_t v = at + kMarker.size();
        if (v + 4 <= bytes.size() && IsDigit(bytes[v]) && bytes[v + 1] == '.' && IsDigit(bytes[v + 2]) &&
            IsDigit(bytes[v + 3]))
            return std::string(bytes.substr(v, 4));
    }
    return std::nullopt;
}
