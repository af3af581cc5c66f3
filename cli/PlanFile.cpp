#include "cli/PlanFile.h"

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace {

// The columns a plan sets, and every column it may carry: list's own version and from are
// not read, interface is kept for apply to bind a row to its adapter.
constexpr std::array<std::string_view, 6> kFields{"mac", "ip", "mask", "gateway", "port", "dhcp"};
constexpr std::array<std::string_view, 9> kKnown{"mac",  "ip",        "mask",    "gateway", "port",
                                                 "dhcp", "interface", "version", "from"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsKnown(std::string_view name)
{
    return std::find(kKnown.begin(), kKnown.end(), name) != kKnown.end();
}

// Edits from a to b, a swap of two neighbours counting as one ("dchp" is one from "dhcp").
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// `unknown column "gatway" (did you mean "gateway"?)`; the known names instead of a guess when
// none is close, so that "addr" is not taken for "ip".
std::string UnknownName(const char* what, std::string_view name)
{
    const std::string lower = Lower(name);
    std::optional<std::string_view> nearest;
    std::size_t best = 0;
    for (const std::string_view known : kKnown) {
        // Closer than a third of the name it is taken for; a longer name cannot be.
        const std::size_t allowed = std::max<std::size_t>(1, known.size() / 3);
        if (lower.size() > known.size() + allowed || known.size() > lower.size() + allowed)
            continue;
        const std::size_t distance = EditDistance(lower, known);
        if (distance <= allowed && (!nearest || distance < best)) {
            nearest = known;
            best = distance;
        }
    }
    std::string text = std::string("unknown ") + what + " \"" + PrintableText(name) + "\"";
    if (nearest)
        return text + " (did you mean \"" + std::string(*nearest) + "\"?)";
    for (std::size_t i = 0; i < kKnown.size(); ++i)
        text += (i == 0 ? " (known: " : ", ") + std::string(kKnown[i]);
    return text + ")";
}

std::optional<bool> ParseFlag(std::string_view text)
{
    const std::string lower = Lower(text);
    if (lower == "true" || lower == "on" || lower == "yes" || lower == "1")
        return true;
    if (lower == "false" || lower == "off" || lower == "no" || lower == "0")
        return false;
    return std::nullopt;
}

// Reads one field's text into the device; a problem's words when it is no such value.
std::string ReadField(std::string_view field, std::string_view text, PlannedDevice& device)
{
    const auto bad = [&](const char* wanted) {
        return std::string(field) + " \"" + PrintableText(std::string(text)) + "\" is not " + wanted;
    };
    if (field == "mac") {
        const auto mac = ParseMac(text);
        if (!mac)
            return bad("a MAC address");
        device.mac12 = *mac;
    } else if (field == "port") {
        device.port = ParsePort(text);
        if (!device.port)
            return bad("a port from 1 to 65535");
    } else if (field == "dhcp") {
        device.dhcp = ParseFlag(text);
        if (!device.dhcp)
            return bad("true or false");
    } else {
        const auto address = ParseIpv4(text);
        if (!address)
            return bad("an address a.b.c.d");
        (field == "ip" ? device.ip : field == "mask" ? device.mask : device.gateway) = address;
    }
    return {};
}

// The cells of one CSV line: the separator splits, double quotes enclose ("" is a quote), and
// the apostrophe a spreadsheet-safe writer puts before =, +, - or @ is taken off again.
std::vector<std::string> CsvCells(std::string_view line, char separator)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                cells.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    for (std::string& cell : cells)
        if (cell.size() > 1 && cell[0] == '\'' && std::string_view("=+-@").find(cell[1]) != std::string_view::npos)
            cell.erase(0, 1);
    return cells;
}

// ';' when the header has semicolons and no comma outside quotes, as a spreadsheet writes CSV
// where the comma is the decimal sign; ',' otherwise.
char SeparatorOf(std::string_view header)
{
    bool quoted = false;
    bool comma = false;
    bool semicolon = false;
    for (const char c : header) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            comma = true;
        else if (!quoted && c == ';')
            semicolon = true;
    }
    return semicolon && !comma ? ';' : ',';
}

// A line with no value in it: empty, or separators (and empty quotes) alone, as a spreadsheet
// leaves after its last row.
bool HoldsNothing(std::string_view line)
{
    return line.find_first_not_of(" \t,;\"") == std::string_view::npos;
}

std::string Trimmed(std::string text)
{
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

void ReadCsv(std::string_view text, Plan& plan)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    std::size_t header = 0;
    while (header < lines.size() && HoldsNothing(lines[header]))
        ++header;
    if (header == lines.size()) {
        plan.problems.push_back("the plan is empty: a header line (mac,ip,...) and a line per device");
        return;
    }
    const std::string headerLine = "line " + std::to_string(header + 1);
    const char separator = SeparatorOf(lines[header]);
    const std::vector<std::string> titles = CsvCells(lines[header], separator);
    std::map<std::string, std::size_t> columns;
    std::vector<bool> titled(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string title = Trimmed(titles[i]);
        const std::string name = Lower(title);
        titled[i] = !title.empty();
        if (title.empty())
            continue;
        if (!IsKnown(name)) {
            plan.problems.push_back(headerLine + ": " + UnknownName("column", title));
        } else if (const auto [first, fresh] = columns.emplace(name, i); !fresh) {
            plan.problems.push_back(headerLine + ": column \"" + name + "\" is given twice (columns " +
                                    std::to_string(first->second + 1) + " and " + std::to_string(i + 1) + ")");
        }
    }
    if (!columns.contains("mac")) {
        plan.problems.push_back(headerLine + ": the header has no mac column");
        return;
    }
    std::vector<bool> untitledReported;
    for (std::size_t n = header + 1; n < lines.size(); ++n) {
        if (HoldsNothing(lines[n]))
            continue;
        const std::vector<std::string> cells = CsvCells(lines[n], separator);
        PlannedDevice device;
        device.where = "line " + std::to_string(n + 1);
        // A value under no title belongs to no field: it would be left unwritten unseen.
        untitledReported.resize(std::max(untitledReported.size(), cells.size()));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string cell = Trimmed(cells[i]);
            if ((i < titled.size() && titled[i]) || cell.empty() || untitledReported[i])
                continue;
            untitledReported[i] = true;
            plan.problems.push_back(device.where + ": column " + std::to_string(i + 1) + " holds \"" +
                                    PrintableText(cell) + "\" but has no title in " + headerLine);
        }
        for (const auto& [field, column] : columns) {
            const std::string cell = column < cells.size() ? Trimmed(cells[column]) : std::string();
            if (field == "interface") {
                if (!cell.empty())
                    device.interface = cell;
                continue;
            }
            if (std::find(kFields.begin(), kFields.end(), field) == kFields.end())
                continue;
            if (cell.empty()) {
                if (field == "mac")
                    plan.problems.push_back(device.where + ": no mac");
                continue;
            }
            if (std::string problem = ReadField(field, cell, device); !problem.empty())
                plan.problems.push_back(device.where + ": " + problem);
        }
        plan.devices.push_back(std::move(device));
    }
}

// "the plan is not valid JSON: line 3, column 14: syntax error ..." with the position counted
// from the text itself, lines by '\n', columns in bytes from 1.
std::string JsonSyntaxProblem(std::string_view text, const nlohmann::json::parse_error& error)
{
    const std::size_t at = std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    std::string what = error.what();
    if (const std::size_t column = what.find("column "); column != std::string::npos)
        if (const std::size_t colon = what.find(": ", column); colon != std::string::npos)
            what.erase(0, colon + 2);
    return "the plan is not valid JSON: line " + std::to_string(line) + ", column " +
           std::to_string(at - lineStart + 1) + ": " + PrintableText(what);
}

// Called for a text that starts with '[', so what parses is an array.
void ReadJson(std::string_view text, Plan& plan)
{
    // The parser keeps one value of a key given twice and drops the other without a word, so
    // the keys of each entry are watched as they are read.
    std::vector<std::vector<std::string>> repeated;  // for each object of the array, in order
    std::set<std::string> keys;
    const auto watch = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::object_start && depth == 1) {
            repeated.emplace_back();
            keys.clear();
        } else if (event == nlohmann::json::parse_event_t::key && depth == 2 && !repeated.empty()) {
            if (!keys.insert(parsed.get<std::string>()).second)
                repeated.back().push_back(parsed.get<std::string>());
        }
        return true;
    };
    nlohmann::json list;
    try {
        list = nlohmann::json::parse(text, watch);
    } catch (const nlohmann::json::parse_error& error) {
        plan.problems.push_back(JsonSyntaxProblem(text, error));
        return;
    } catch (const nlohmann::json::exception& error) {
        // A number too large for any type (1e999) is refused with no position to tell.
        std::string what = error.what();
        what.erase(0, what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2);
        plan.problems.push_back("the plan is not valid JSON: " + PrintableText(what));
        return;
    }
    std::size_t objects = 0;
    for (std::size_t n = 0; n < list.size(); ++n) {
        PlannedDevice device;
        device.where = "entry " + std::to_string(n + 1);
        const nlohmann::json& entry = list[n];
        if (!entry.is_object()) {
            plan.problems.push_back(device.where + ": not an object");
            continue;
        }
        for (const std::string& key : repeated[objects++])
            plan.problems.push_back(device.where + ": key \"" + PrintableText(key) + "\" is given twice");
        for (const auto& [key, value] : entry.items())
            if (!IsKnown(key))
                plan.problems.push_back(device.where + ": " + UnknownName("key", key));
        if (const auto interface = entry.find("interface"); interface != entry.end() && !interface->is_null()) {
            if (!interface->is_string())
                plan.problems.push_back(device.where + ": interface " + PrintableText(interface->dump()) +
                                        " is not an adapter's name");
            else if (!interface->get<std::string>().empty())
                device.interface = interface->get<std::string>();
        }
        for (std::string_view field : kFields) {
            const auto value = entry.find(std::string(field));
            if (value == entry.end() || value->is_null()) {
                if (field == "mac")
                    plan.problems.push_back(device.where + ": no mac");
                continue;
            }
            std::string text;
            if (value->is_string())
                text = value->get<std::string>();
            else if (value->is_boolean() && field == "dhcp")
                text = value->get<bool>() ? "true" : "false";
            else if (value->is_number_unsigned() && field == "port")
                text = std::to_string(value->get<std::uint64_t>());
            else
                text = value->dump();
            if (std::string problem = ReadField(field, text, device); !problem.empty())
                plan.problems.push_back(device.where + ": " + problem);
        }
        plan.devices.push_back(std::move(device));
    }
}

// What the plan shows without a device's answer: twice-planned MACs. Addresses are judged
// per segment once the search has heard which devices share one.
void CheckPlan(Plan& plan)
{
    std::map<std::string, const PlannedDevice*> byMac;
    for (const PlannedDevice& device : plan.devices) {
        if (device.mac12.empty())
            continue;
        if (const auto [first, fresh] = byMac.emplace(device.mac12, &device); !fresh)
            plan.problems.push_back(device.where + ": " + MacWithColons(device.mac12) + " is planned already at " +
                                    first->second->where);
    }
}

} // namespace

Plan ReadPlan(std::string_view text)
{
    Plan plan;
    // Excel's "CSV UTF-8" and some editors put a byte-order mark before the first title.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '[')
        ReadJson(text, plan);
    else
        ReadCsv(text, plan);
    // A plan without a device is a mistake (a filter that kept none), never "every device".
    if (plan.problems.empty() && plan.devices.empty())
        plan.problems.push_back("the plan names no device");
    if (plan.problems.empty())
        CheckPlan(plan);
    return plan;
}
