#pragma once
// The download checksum of an image that comes in pieces, taken piece by piece as they
// arrive, so that once the image is complete only its last piece is left to check.

#include <cstddef>
#include <cstdint>

class RunningCrc {
public:
    /// Takes the next length bytes at data. The first four bytes are changed during the
    /// call and put back before it returns.
    void Add(unsigned char* data, std::size_t length);
    /// CalcCrc of every byte taken so far, in order.
    std::uint32_t Value() const { return m_value; }

private:
    std::uint32_t m_value = 0;
};
