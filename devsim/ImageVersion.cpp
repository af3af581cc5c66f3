#include "devsim/ImageVersion.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kMarker("Brimnet_v");
constexpr std::size_t kVersionSize = 4;  // d.dd

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void ImageVersionSearch::Continue(const QByteArray& image, bool complete)
{
    if (m_found)
        return;
    // string_view's find looks for the first byte with memchr: about 6 ms over a 64 MiB
    // image, where QByteArray::indexOf's skip table took 25-35 ms.
    const std::string_view bytes(image.constData(), static_cast<std::size_t>(image.size()));
    for (std::size_t at = bytes.find(kMarker, m_next); at != std::string_view::npos;
         at = bytes.find(kMarker, at + 1)) {
        const std::size_t v = at + kMarker.size();
        if (v + kVersionSize > bytes.size()) {
            if (complete)
                break;
            m_next = at;
            return;
        }
        if (IsDigit(bytes[v]) && bytes[v + 1] == '.' && IsDigit(bytes[v + 2]) && IsDigit(bytes[v + 3])) {
            m_found = std::string(bytes.substr(v, kVersionSize));
            return;
        }
    }
    // A name may begin in the last bytes and end in those still to come.
    m_next = std::max(m_next, bytes.size() - std::min(bytes.size(), kMarker.size() - 1));
}
