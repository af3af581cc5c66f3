/*
 * Checks a set of address moves and puts their saves in order. ConflictsLeft judges only the end
 * state. It reports a device moved onto an address that another device of its segment keeps or
 * also gets, and a device moved onto an address of this PC. Orderer then replays the moves over
 * m_current, the address each device holds so far. It emits a save once a device's target is free,
 * and breaks a ring of swaps by first moving one member to the --via address. JudgeAddressMoves
 * runs the two in that order and returns either problems or a full order, not both.
 */
#include "cli/AddressMoves.h"

#include "cli/InputText.h"

#include <algorithm>

namespace {

// "line 3: 02:4C:56:00:00:01: " for a planned device, nothing for the one device of set.
std::string Prefix(const SegmentDevice& device)
{
    return device.where.empty() ? std::string() : device.where + ": " + MacWithColons(device.mac12) + ": ";
}

// "02:4C:56:00:00:03 (line 4)", or "02:4C:56:00:00:03 (not in the plan)".
std::string Named(const SegmentDevice& device, bool planning)
{
    const std::string mac = MacWithColons(device.mac12);
    if (device.where.empty())
        return planning ? mac + " (not in the plan)" : mac;
    return mac + " (" + device.where + ")";
}

// A device moves only when it is saved and its end address differs; a move to DHCP counts as a
// move.
bool Moves(const SegmentDevice& device)
{
    return device.saved && device.then != device.now;
}

// What the state left breaks: two devices of a segment on one address, one of them moved
// there; a device moved onto an address of this PC.
std::vector<std::string> ConflictsLeft(const std::vector<SegmentDevice>& devices, const std::vector<OwnAddress>& own)
{
    // With no device planned, unplanned devices are named by MAC alone rather than with "(not in
    // the plan)".
    const bool planning = std::any_of(devices.begin(), devices.end(),
                                      [](const SegmentDevice& device) { return !device.where.empty(); });
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const SegmentDevice& mover = devices[i];
        // A move to DHCP takes no fixed address, so it collides with nothing.
        if (!Moves(mover) || !mover.then)
            continue;
        const std::string address = "address " + DottedAddress(*mover.then);
        for (const OwnAddress& pc : own)
            if (pc.address == *mover.then)
                problems.push_back(Prefix(mover) + address + " is this PC's own (" + pc.adapter +
                                   "): the PC would lose its way to the device");
        for (std::size_t j = 0; j < devices.size(); ++j) {
            const SegmentDevice& other = devices[j];
            if (j == i || other.then != mover.then || !OnOneSegment(mover, other))
                continue;
            // Two movers onto one address are reported once: with devices 0 and 1 both aimed at
            // it, i=0 skips j=1 and i=1 reports against j=0.
            if (!Moves(other))
                problems.push_back(Prefix(mover) + address + " is already reported by another device on the segment: " +
                                   Named(other, planning) + " keeps it");
            else if (j < i)
                problems.push_back(Prefix(mover) + address + " is planned for " + Named(other, planning) +
                                   " too, on the same segment");
        }
    }
    return problems;
}

class Orderer {
public:
    Orderer(const std::vector<SegmentDevice>& devices, std::optional<std::uint32_t> via, AddressVerdict& verdict)
        : m_devices(devices), m_via(via), m_verdict(verdict)
    {
        for (const SegmentDevice& device : devices)
            m_current.push_back(device.now);
        // Saved devices that do not move take no address from anyone, so their saves go first;
        // movers wait in index order.
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (Moves(devices[i]))
                m_pending.push_back(i);
            else if (devices[i].saved)
                m_verdict.saves.push_back({i, devices[i].then, false});
        }
    }

    void Run()
    {
        // Example: A moves .1 to .2 and B moves .2 to .1, so each blocks the other. A goes to via,
        // B takes .1, then A takes .2, three saves in all.
        while (!m_pending.empty()) {
            const auto free = std::find_if(m_pending.begin(), m_pending.end(),
                                           [&](std::size_t i) { return !Blocker(i); });
            if (free != m_pending.end()) {
                const std::size_t device = *free;
                m_pending.erase(free);
                m_verdict.saves.push_back({device, m_devices[device].then, false});
                m_current[device] = m_devices[device].then;
                continue;
            }
            // Reached only when every pending device is blocked, so CycleFrom finds a cycle; false
            // stops ordering with the problem left in m_verdict.
            if (!PassThroughVia(CycleFrom(m_pending.front())))
                return;
        }
    }

private:
    // A device still to move that holds the address `device` is to take, on its segment.
    std::optional<std::size_t> Blocker(std::size_t device) const
    {
        const SegmentDevice& mover = m_devices[device];
        if (!mover.then)
            return std::nullopt;
        // A device that does not move and holds the target is no blocker here; ConflictsLeft
        // reports it unless forced.
        for (const std::size_t other : m_pending)
            if (other != device && m_current[other] == mover.then && OnOneSegment(mover, m_devices[other]))
                return other;
        return std::nullopt;
    }

    // Every device still to move waits for another: following the waits from any of them
    // ends in a cycle, returned in the order the waits run.
    std::vector<std::size_t> CycleFrom(std::size_t start) const
    {
        std::vector<std::size_t> path{start};
        for (;;) {
            // The dereference holds because every pending device has a pending blocker when this
            // runs. The cycle may not include start: if A waits on B, B on C and C on B, it
            // returns B and C.
            const std::size_t next = *Blocker(path.back());
            if (const auto seen = std::find(path.begin(), path.end(), next); seen != path.end())
                return {seen, path.end()};
            path.push_back(next);
        }
    }

    bool PassThroughVia(const std::vector<std::size_t>& cycle)
    {
        std::string members;
        for (std::size_t n = 0; n < cycle.size(); ++n) {
            const SegmentDevice& device = m_devices[cycle[n]];
            members += (n == 0 ? "" : n + 1 == cycle.size() ? " and " : ", ") + MacWithColons(device.mac12) + " (" +
                       device.where + ", " + DottedAddress(device.now) + " -> " + DottedAddress(*device.then) + ")";
        }
        if (!m_via) {
            m_verdict.problems.push_back(members + " take each other's addresses: no order of saves keeps every "
                                         "address to one device; --via A.B.C.D names a free address to pass through");
            return false;
        }
        const std::size_t first = cycle.front();
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (!OnOneSegment(m_devices[first], m_devices[i]))
                continue;
            if (m_current[i] == m_via || m_devices[i].then == m_via) {
                m_verdict.problems.push_back("--via " + DottedAddress(*m_via) + " is not free: " +
                                             MacWithColons(m_devices[i].mac12) +
                                             (m_current[i] == m_via ? " holds it" : " is to end on it"));
                return false;
            }
        }
        // Only the first member passes through. Its freed address unblocks the device waiting on
        // it, and it is saved again later with its planned address.
        m_verdict.saves.push_back({first, m_via, true});
        m_current[first] = m_via;
        return true;
    }

    const std::vector<SegmentDevice>& m_devices;
    std::optional<std::uint32_t> m_via;
    AddressVerdict& m_verdict;
    std::vector<std::optional<std::uint32_t>> m_current;
    std::vector<std::size_t> m_pending;
};

} // namespace

bool OnOneSegment(const SegmentDevice& a, const SegmentDevice& b)
{
    // With adapters unknown on either side the two are taken to share a segment, so a conflict is
    // not missed.
    if (a.adapters.empty() || b.adapters.empty())
        return true;
    return std::any_of(a.adapters.begin(), a.adapters.end(), [&](unsigned adapter) {
        return std::find(b.adapters.begin(), b.adapters.end(), adapter) != b.adapters.end();
    });
}

AddressVerdict JudgeAddressMoves(const std::vector<SegmentDevice>& devices, const std::vector<OwnAddress>& own,
                                 std::optional<std::uint32_t> via, bool force)
{
    AddressVerdict verdict;
    // force skips only the end-state checks; a --via on this PC's own address is refused even
    // then.
    if (!force)
        verdict.problems = ConflictsLeft(devices, own);
    if (via)
        for (const OwnAddress& pc : own)
            if (pc.address == *via)
                verdict.problems.push_back("--via " + DottedAddress(*via) + " is this PC's own (" + pc.adapter + ")");
    if (!verdict.problems.empty())
        return verdict;
    Orderer(devices, via, verdict).Run();
    // A cycle without a usable via leaves problems; the partial order is dropped so none of it is
    // sent.
    if (!verdict.problems.empty())
        verdict.saves.clear();
    return verdict;
}
