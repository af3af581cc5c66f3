#include "devsim/RunningCrc.h"

#include "link/Crc.h"

#include <cstring>

void RunningCrc::Add(unsigned char* data, std::size_t length)
{
    if (length < 4) {
        for (std::size_t i = 0; i < length; ++i)
            m_value = (m_value >> 8) ^ CrcStep((m_value ^ data[i]) & 0xFFu);
        return;
    }
    // The register shifts a byte out per byte taken, so a register that starts at value is
    // the same as one that starts at zero with value XORed into the first four bytes:
    // CalcCrc, which starts at zero, then continues the checksum at full speed.
    unsigned char kept[4];
    std::memcpy(kept, data, sizeof kept);
    for (std::size_t i = 0; i < 4; ++i)
        data[i] ^= static_cast<unsigned char>(m_value >> (8 * i));
    m_value = CalcCrc(data, length);
    std::memcpy(data, kept, sizeof kept);
}
