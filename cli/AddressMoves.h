#pragma once
// The addresses a set of saves moves, judged on the state they leave: no two devices of one
// segment may end on one address, none on an address of this PC, and the saves go in an
// order that never gives a device an address another still holds. No I/O: apply and set
// feed it what the search heard and what was asked.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One device heard on the segment(s), as it is and as the saves leave it.
struct SegmentDevice {
    std::string mac12;
    std::string where;                  // the plan's line ("line 3"); empty when not planned
    std::uint32_t now = 0;              // the address it reports
    std::optional<std::uint32_t> then;  // the address it ends on; std::nullopt when DHCP gives it
    std::vector<unsigned> adapters;     // the adapters it was heard on; empty: not known
    bool saved = false;                 // a save is sent to it
};

/// An address of this PC's own adapters.
struct OwnAddress {
    std::uint32_t address = 0;
    std::string adapter;
};

/// One save in the order to send it: the device (its index), and the address it gets there;
/// `through` for the pass through the free address given with --via.
struct OrderedSave {
    std::size_t device = 0;
    std::optional<std::uint32_t> address;
    bool through = false;
};

struct AddressVerdict {
    std::vector<std::string> problems;  // "line 3: 02:..:01: ..." each; nothing may be written
    std::vector<OrderedSave> saves;     // every saved device once, twice when it passes through via
};

/// Devices share a segment unless both were heard and on no adapter in common.
bool OnOneSegment(const SegmentDevice& a, const SegmentDevice& b);

/// Judges the saves. force: the state left is not judged (a conflict or this PC's address
/// is written all the same); the order is still kept, and a swap still needs `via`.
AddressVerdict JudgeAddressMoves(const std::vector<SegmentDevice>& devices, const std::vector<OwnAddress>& own,
                                 std::optional<std::uint32_t> via, bool force);
