// The resource table's dialogs and strings, and the icon images' pixels: the same on every
// backend; each backend makes its own icons from the pixels (ResourceIcons.cpp).
#include "platform/toolkit/ResourceTable.h"

#include "platform/toolkit/private/IconPixels.h"

#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// The tables are function-local statics, so they exist before any registration made during static
// initialization.
std::map<int, DialogTemplate>& Dialogs()
{
    static std::map<int, DialogTemplate> dialogs;
    return dialogs;
}

std::map<UINT, std::string>& Strings()
{
    static std::map<UINT, std::string> strings;
    return strings;
}

} // namespace

IconPixels PixelsOf(const IconImage& image)
{
    // Each row is a string of exactly size characters: '.' is transparent (0), and 'a', 'b' and so
    // on index the palette in order; e.g. 'c' takes palette[2].
    if (image.size <= 0 || image.rows == nullptr)
        throw std::invalid_argument("icon image without size or rows");
    IconPixels pixels{image.size, {}};
    // Rows are appended top to bottom, so the result holds size*size values in row-major order;
    // e.g. a 16-pixel icon gives 256.
    pixels.argb.reserve(static_cast<std::size_t>(image.size) * static_cast<std::size_t>(image.size));
    for (int y = 0; y < image.size; ++y) {
        const char* row = image.rows[y];
        // A row that is missing, short or long is rejected rather than padded or cut.
        if (row == nullptr || std::strlen(row) != static_cast<std::size_t>(image.size))
            throw std::invalid_argument("icon row " + std::to_string(y) + " is not " + std::to_string(image.size) + " wide");
        for (int x = 0; x < image.size; ++x) {
            if (row[x] == '.') {
                pixels.argb.push_back(0);
                continue;
            }
            const int index = row[x] - 'a';
            if (index < 0 || static_cast<std::size_t>(index) >= image.palette.size())
                throw std::invalid_argument(std::string("icon pixel '") + row[x] + "' has no palette entry");
            pixels.argb.push_back(image.palette[static_cast<std::size_t>(index)]);
        }
    }
    return pixels;
}

void ResourceTable::AddDialog(const DialogTemplate& dialog)
{
    // The template is copied, but its controls span and strings still point at the caller's data,
    // which must outlive the table; registering an id again replaces the earlier template.
    Dialogs().insert_or_assign(dialog.id, dialog);
}

const DialogTemplate* ResourceTable::FindDialog(int id)
{
    const auto it = Dialogs().find(id);
    // The pointer points into the table, so a later AddDialog for the same id overwrites what it
    // points at.
    return it == Dialogs().end() ? nullptr : &it->second;
}

void ResourceTable::AddString(UINT id, const char* utf8)
{
    // A null text is stored as an empty string.
    Strings().insert_or_assign(id, utf8 ? utf8 : "");
}

std::string ResourceTable::LoadString(UINT id)
{
    const auto it = Strings().find(id);
    // An unknown id gives an empty string rather than an error.
    return it == Strings().end() ? std::string() : it->second;
}

std::string AfxLoadString(UINT id)
{
    return ResourceTable::LoadString(id);
}
