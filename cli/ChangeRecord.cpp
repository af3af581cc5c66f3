/*
 * Writes the change record. Each Write turns one ChangeEntry into a single JSON line, stamps it
 * with the current UTC time and appends it under a lock. Open must succeed first; until then Write
 * does nothing. The first write that fails is reported once, on the stream Open was given, and
 * Failed stays true from then on. UtcTimestamp and SettingsJson build values that the lines carry.
 */
#include "cli/ChangeRecord.h"

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <chrono>
#include <cstdio>

std::string UtcTimestamp(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    // The moment is split into the day it falls in and the time since midnight, floored to
    // milliseconds, so the seconds and the fraction both come from one exact value.
    const auto day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{floor<milliseconds>(moment - day)};
    char text[32];
    // Whole seconds go out first, with the closing Z; for example 15:40:12.345 prints as
    // "…T15:40:12Z".
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    std::string stamp(text);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03ld", static_cast<long>(time.subseconds().count()));
    // The milliseconds go in just before the final Z, giving "…T15:40:12.345Z"; %03ld writes 5 ms
    // as ".005".
    stamp.insert(stamp.size() - 1, millis);
    return stamp;
}

bool ChangeRecord::Open(const std::string& path, std::ostream& err)
{
    // Opening in append mode keeps earlier lines, and binary mode writes each newline as a bare
    // \n; std::ofstream creates the file when it is missing.
    m_file.open(PathFromUtf8(path), std::ios::binary | std::ios::app);
    if (!m_file) {
        err << "lanvista-cli: cannot open the report " << PrintableText(path)
            << " for appending; nothing was sent\n";
        return false;
    }
    m_path = path;
    // The error stream is kept only on success, and Write checks is_open first, so Write never
    // reaches m_err before a successful Open.
    m_err = &err;
    return true;
}

void ChangeRecord::Write(const ChangeEntry& entry)
{
    if (!m_file.is_open())
        return;
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp(std::chrono::system_clock::now());
    line["command"] = entry.command;
    // Absent values become JSON null rather than missing keys, so every line has the same keys in
    // the same order.
    line["mac"] = entry.mac12 ? nlohmann::ordered_json(MacWithColons(*entry.mac12)) : nlohmann::ordered_json();
    line["address"] = entry.address ? nlohmann::ordered_json(DottedAddress(*entry.address)) : nlohmann::ordered_json();
    line["adapter"] = entry.adapter.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.adapter);
    line["before"] = entry.before;
    line["after"] = entry.after;
    line["result"] = entry.result;
    line["reason"] = entry.reason.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.reason);
    // Text that is no UTF-8 (a device's odd field) is replaced rather than refused.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // The line is built outside the lock, and only the write and the flush are serialised, so
    // lines from several threads never interleave.
    const std::lock_guard lock(m_lock);
    m_file << text << std::flush;
    // Because of m_failed the message appears once, however many later lines fail.
    if (!m_file && !m_failed) {
        m_failed = true;
        *m_err << "lanvista-cli: the report " << PrintableText(m_path)
               << " could not be written to (is its disk full?); it misses what follows\n";
    }
}

nlohmann::ordered_json SettingsJson(const DeviceEdit& settings)
{
    nlohmann::ordered_json json;
    json["ip"] = DottedAddress(settings.ip);
    json["mask"] = DottedAddress(settings.mask);
    json["gateway"] = DottedAddress(settings.gateway);
    json["port"] = settings.port;
    // Any dhcp value other than 1 is written as false.
    json["dhcp"] = settings.dhcp == 1;
    return json;
}
