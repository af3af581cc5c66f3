#pragma once
// The version a simulated device runs after a firmware download: the first "Brimnet_v"
// followed by d.dd among the image's bytes, as the images of this family carry their name.

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>

/// The search over an image that is still coming in, looking at each byte once: a name
/// the bytes so far cut off is looked at again when more of them have come.
class ImageVersionSearch {
public:
    /// Goes on over the image's bytes so far; complete says no more will come.
    void Continue(const QByteArray& image, bool complete);
    /// "3.08" for an image holding "Brimnet_v3.08", once Continue was told it is complete;
    /// std::nullopt when it holds no such text.
    const std::optional<std::string>& Found() const { return m_found; }

private:
    std::size_t m_next = 0;  // the first place a name may still start
    std::optional<std::string> m_found;
};
