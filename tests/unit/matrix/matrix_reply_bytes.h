/*
 * Builds matrix reply bytes for tests: StateReply lays out a state reply field by field,
 * BacklightReplyBytes fills only the opcode and its two values, and OnTheLine turns either into a
 * whole serial frame.
 */
#pragma once

#include "link/device_table.h"
#include "link/frame.h"
#include "matrix/core/matrix_model.h"
#include "matrix/core/matrix_queries.h"

#include <algorithm>
#include <string>

namespace brenvik::test {

// A well-formed state reply as the unit sends it: 64 bytes.
inline Frame StateReply(const MatrixRouting& routing, std::uint8_t lock, std::uint8_t nameLength,
                        const std::u16string& name = u"", std::uint8_t addressMode = 1) {
    // Routing fills bytes 18 to 25, then lock, address mode and name length sit at 26 to 28 and
    // the name from 29; the name length is taken as given, so a test can make it disagree with the
    // name.
    Frame reply(kMatrixStateReplySize, 0x00);
    reply[0] = 0xA5;
    reply[1] = 0x6C;
    reply[2] = kMatrixStateReplySize;
    reply[4] = kTypeMatrixSwitcher;
    reply[16] = 0x53;
    std::copy(routing.begin(), routing.end(), reply.begin() + 18);
    reply[26] = lock;
    reply[27] = addressMode;
    reply[28] = nameLength;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Each UTF-16 character takes two bytes, low byte first.
        reply[29 + 2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
        reply[30 + 2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    reply.back() = 0xAE;
    return reply;
}

inline Frame BacklightReplyBytes(std::uint8_t time, std::uint8_t brightness) {
    // Sync, length, type code and checksum stay zero until OnTheLine fills them.
    Frame reply(kBacklightReplySize, 0x00);
    reply[16] = 0x50;
    reply[18] = time;
    reply[19] = brightness;
    return reply;
}

// A reply as the unit at `unitAddress` sends it on the serial line: a whole frame that adds up.
inline Frame OnTheLine(Frame reply, std::uint8_t unitAddress = 0x01) {
    reply[frame_offset::kSync1] = kSync1;
    reply[frame_offset::kSync2] = kSync2;
    reply[frame_offset::kLength] = static_cast<std::uint8_t>(reply.size() & 0xFF);
    reply[frame_offset::kLength + 1] = static_cast<std::uint8_t>(reply.size() >> 8);
    reply[frame_offset::kTypeCode] = kTypeMatrixSwitcher;
    reply[frame_offset::kUnitAddress] = unitAddress;
    // The checksum covers all but the last three bytes and is stored low byte first: for 64 bytes
    // it covers 0 to 60, sits in 61 and 62, and 63 is the terminator.
    const std::size_t checksumAt = reply.size() - 3;
    const std::uint16_t checksum = FrameChecksum(std::span(reply).first(checksumAt));
    reply[checksumAt] = static_cast<std::uint8_t>(checksum & 0xFF);
    reply[checksumAt + 1] = static_cast<std::uint8_t>(checksum >> 8);
    reply.back() = kTerminator;
    return reply;
}

} // namespace brenvik::test
