/*
 * Turns text from outside into printable ASCII and builds CSV cells and JSON string literals from
 * it, each on top of the same byte-by-byte replacement.
 */
#include "cli/SafeText.h"

#include <algorithm>

namespace {

char Printable(char c)
{
    // Whether char is signed or not, every byte from 0x7F up fails one of the two tests and
    // becomes '?'.
    return c < 0x20 || c > 0x7E ? '?' : c;
}

}  // namespace

std::string PrintableText(std::string_view text)
{
    std::string printable(text);
    std::transform(printable.begin(), printable.end(), printable.begin(), Printable);
    return printable;
}

std::string CsvCell(std::string_view text)
{
    std::string cell = PrintableText(text);
    // The quote goes in before quoting is decided, so =1,2 becomes "'=1,2".
    if (!cell.empty() && std::string_view("=+-@").find(cell.front()) != std::string_view::npos)
        cell.insert(cell.begin(), '\'');
    // Only a comma or a double quote needs quotes, since line breaks were already turned into '?'.
    if (cell.find_first_of(",\"") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string JsonString(std::string_view text)
{
    std::string literal;
    AppendJsonString(literal, text);
    return literal;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // Nearly every text a device sends needs no change: it goes in whole.
    if (std::all_of(text.begin(), text.end(), [](char c) { return Printable(c) == c && c != '"' && c != '\\'; })) {
        out += text;
        out += '"';
        return;
    }
    for (const char raw : text) {
        const char c = Printable(raw);
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}
