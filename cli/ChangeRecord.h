#pragma once
// The change record --report FILE keeps: one JSON object per line, appended and flushed as
// each device finishes, so that a plant keeps what was written even when the run is killed.

#include "link/DeviceRecord.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

struct ChangeEntry {
    std::string command;                  // "apply", "set", "update"
    std::optional<std::string> mac12;
    std::optional<std::uint32_t> address;
    std::string adapter;                  // as the system names it; empty when unknown
    nlohmann::ordered_json before;        // null when unknown
    nlohmann::ordered_json after;
    std::string result;
    std::string reason;                   // empty: none
};

class ChangeRecord {
public:
    /// A record that keeps nothing, until Open.
    ChangeRecord() = default;

    /// Opens the file for appending (created when missing); false with the reason on err.
    bool Open(const std::string& path, std::ostream& err);
    /// Appends the entry as one line with the time, and flushes it; from any thread. The first
    /// line that cannot be written is told on err.
    void Write(const ChangeEntry& entry);
    /// True once a line could not be written: the record is not whole.
    bool Failed() const { return m_failed; }

private:
    std::mutex m_lock;
    std::ofstream m_file;
    std::string m_path;
    std::ostream* m_err = nullptr;
    bool m_failed = false;
};

/// "2026-12-11T15:40:12.345Z": the moment in UTC, as the record's lines carry it.
std::string UtcTimestamp(std::chrono::system_clock::time_point moment);

/// {"ip": "10.0.0.5", "mask": ..., "gateway": ..., "port": 9100, "dhcp": false}: a device's
/// settings as the record keeps them.
nlohmann::ordered_json SettingsJson(const DeviceEdit& settings);
