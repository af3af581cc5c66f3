/*
 * Writes found devices as an aligned table, a JSON array, JSON lines or CSV. The table and CSV
 * share one nine-column row built by RowOf; both JSON forms share AppendObject. Output builds up
 * in a string that is written to the stream whenever it reaches 16 KiB, with the rest written at
 * the end. Text from devices and adapters goes through PrintableText, JSON strings through
 * AppendJsonString and CSV cells through CsvCell.
 */
#include "cli/DeviceOutput.h"

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace {

constexpr std::size_t kColumns = 9;
using Row = std::array<std::string, kColumns>;
// These nine names, in this order, are the CSV header and the upper-cased table titles;
// AppendObject writes the same keys by hand, so a change here must follow there.
constexpr Row kHeader{"mac", "ip", "mask", "gateway", "port", "dhcp", "version", "from", "interface"};

// The version as the dialog's box shows it, without the leading space of its field.
std::optional<std::string> VersionText(const DeviceRecord& record)
{
    // An absent version becomes "-" in the table, an empty cell in CSV and null in JSON.
    if (!record.version)
        return std::nullopt;
    // Leading spaces are stripped, so " 1.2" gives "1.2"; a version of spaces alone gives an empty
    // string, not an absent one.
    const std::size_t start = record.version->find_first_not_of(' ');
    return PrintableText(start == std::string::npos ? std::string() : record.version->substr(start));
}

std::optional<std::string> InterfaceText(const FoundDevice& device)
{
    // An empty name counts as unknown and is handled like an absent version.
    if (device.interface.empty())
        return std::nullopt;
    return PrintableText(device.interface);
}

Row RowOf(const FoundDevice& device, const char* unknown)
{
    const DeviceRecord& record = device.record;
    // The dhcp cell reads "true" or "false" here; the table replaces it with "on" or "off".
    return {PrintableText(record.macText),
            DottedAddress(record.ip),
            DottedAddress(record.mask),
            DottedAddress(record.gateway),
            std::to_string(record.port),
            record.dhcp ? "true" : "false",
            VersionText(record).value_or(unknown),
            DottedAddress(device.from),
            InterfaceText(device).value_or(unknown)};
}

// The object's members, each "key": value, indented by `indent` and separated by `separator`.
void AppendObject(std::string& text, const FoundDevice& device, const char* indent, const char* separator)
{
    const DeviceRecord& record = device.record;
    bool first = true;
    // Every key but the first is preceded by the separator, so no separator trails the last
    // member; callers close the object.
    const auto key = [&](const char* name) {
        if (!first)
            text += separator;
        first = false;
        text += indent;
        text += '"';
        text += name;
        text += "\": ";
    };
    const auto address = [&](std::uint32_t value) {
        text += '"';
        AppendDottedAddress(text, value);
        text += '"';
    };
    const auto textOrNull = [&](const std::optional<std::string>& value) {
        if (value)
            AppendJsonString(text, *value);
        else
            text += "null";
    };
    key("mac");
    AppendJsonString(text, record.macText);
    key("ip");
    address(record.ip);
    key("mask");
    address(record.mask);
    key("gateway");
    address(record.gateway);
    key("port");
    char port[8];
    // to_chars writes the digits with no terminator, and ptr marks where they end.
    text.append(port, std::to_chars(port, port + sizeof port, record.port).ptr);
    key("dhcp");
    text += record.dhcp ? "true" : "false";
    key("version");
    textOrNull(VersionText(record));
    key("from");
    address(device.from);
    key("interface");
    textOrNull(InterfaceText(device));
}

// Written in pieces of about this size: a few system calls for thousands of devices, and no
// copy of the whole list.
constexpr std::size_t kPiece = 16 * 1024;

// Writes what text holds once it has reached a piece.
void WriteWhenFull(std::ostream& out, std::string& text)
{
    // The check runs after each whole row or object, so a piece can pass kPiece by one entry.
    if (text.size() >= kPiece) {
        out << text;
        text.clear();
    }
}

} // namespace

void WriteTable(std::ostream& out, const FoundDevices& devices)
{
    // Two passes over the devices, the widths first, so no copy of the table is kept.
    const auto tableRow = [](const FoundDevice& device) {
        Row row = RowOf(device, "-");
        row[5] = device.record.dhcp ? "on" : "off";
        return row;
    };
    Row titles = kHeader;
    for (std::string& title : titles)
        std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    std::array<std::size_t, kColumns> widths{};
    const auto widen = [&](const Row& row) {
        for (std::size_t i = 0; i < kColumns; ++i)
            widths[i] = std::max(widths[i], row[i].size());
    };
    // Titles count toward the widths, so a column is never narrower than its title.
    widen(titles);
    for (const FoundDevice& device : devices)
        widen(tableRow(device));

    std::string text;
    const auto write = [&](const Row& row) {
        for (std::size_t i = 0; i < kColumns; ++i) {
            text += row[i];
            if (i + 1 < kColumns)
                text.append(widths[i] - row[i].size() + 2, ' ');
        }
        text += '\n';
        WriteWhenFull(out, text);
    };
    write(titles);
    for (const FoundDevice& device : devices)
        write(tableRow(device));
    out << text;
}

void WriteJson(std::ostream& out, const FoundDevices& devices)
{
    // An empty list gives "[]" on one line rather than an array spread over two.
    if (devices.empty()) {
        out << "[]\n";
        return;
    }
    std::string text = "[\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        text += "  {\n";
        AppendObject(text, devices[i], "    ", ",\n");
        // A comma follows every object but the last.
        text += i + 1 < devices.size() ? "\n  },\n" : "\n  }\n";
        WriteWhenFull(out, text);
    }
    text += "]\n";
    out << text;
}

void WriteJsonLine(std::ostream& out, const FoundDevice& device)
{
    // Each device is one object on one line, written whole to out by each call.
    std::string text = "{";
    AppendObject(text, device, "", ", ");
    text += "}\n";
    out << text;
}

void WriteCsv(std::ostream& out, const FoundDevices& devices)
{
    std::string text;
    const auto write = [&](const Row& row) {
        for (std::size_t i = 0; i < kColumns; ++i) {
            if (i > 0)
                text += ',';
            text += CsvCell(row[i]);
        }
        text += '\n';
        WriteWhenFull(out, text);
    };
    write(kHeader);
    for (const FoundDevice& device : devices)
        write(RowOf(device, ""));
    out << text;
}
