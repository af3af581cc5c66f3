/*
 * Turns a received datagram into an AcceptedReply, and a record plus an edit into a save request.
 * Accept classifies the bytes and decodes only a search reply, cut at its first zero byte.
 * AcceptReply keeps a copy of that text in the record, while AcceptReplyFields leaves the text
 * empty.
 */
#include "link/DeviceRecord.h"

#include <algorithm>
#include <string_view>

namespace {

// The fields of a record text; its text is the caller's to keep or not.
std::optional<DeviceRecord> DecodeFields(std::string_view text)
{
    if (text.size() < kMinRecordLength)
        return std::nullopt;

    DeviceRecord record;
    // Once the length check passes, each helper result below is used without a test, so
    // kMinRecordLength has to cover every field read here.
    record.mac12 = text.substr(kMacOffset, 12);
    record.macText = *MacTextOf(text);
    record.ip = *AddressFieldOf(text, kIpOffset);
    record.mask = *AddressFieldOf(text, kMaskOffset);
    record.gateway = *AddressFieldOf(text, kGatewayOffset);
    record.port = *PortFieldOf(text);
    record.dhcp = *DhcpFlagOf(text);
    record.version = VersionOf(text);
    return record;
}

AcceptedReply Accept(const char* data, std::size_t length, bool keepText)
{
    AcceptedReply reply;
    reply.kind = ClassifyReply(data, length);
    if (reply.kind == ReplyKind::SearchReply) {
        // With no zero byte, find returns data + length, and the whole datagram becomes the text.
        const char* const end = std::find(data, data + length, '\0');
        const std::string_view text(data, static_cast<std::size_t>(end - data));
        reply.record = keepText ? DecodeDeviceRecord(std::string(text)) : DecodeFields(text);
    }
    return reply;
}

}  // namespace

std::optional<DeviceRecord> DecodeDeviceRecord(std::string text)
{
    std::optional<DeviceRecord> record = DecodeFields(text);
    // The text is moved only after DecodeFields has read it.
    if (record)
        record->text = std::move(text);
    return record;
}

AcceptedReply AcceptReply(const char* data, std::size_t length)
{
    return Accept(data, length, true);
}

AcceptedReply AcceptReplyFields(const char* data, std::size_t length)
{
    return Accept(data, length, false);
}

std::optional<DeviceRecord> AcceptSearchReply(const char* data, std::size_t length)
{
    return AcceptReply(data, length).record;
}

std::uint32_t PortToSave(std::uint32_t requested, std::uint16_t devicePort)
{
    constexpr std::uint32_t kLargestPort = 0xFFFF;
    // A requested 70000 is above 0xFFFF, so the device's own port goes out instead; 8080 passes as
    // asked.
    return requested <= kLargestPort ? requested : devicePort;
}

std::string BuildSaveRequest(const DeviceRecord& device, const DeviceEdit& edit, std::uint32_t seed)
{
    return BuildSaveRequest(device.macText, edit.ip, edit.mask, edit.gateway, PortToSave(edit.port, device.port),
                            edit.dhcp, seed);
}
