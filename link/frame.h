#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace brenvik {

// Every binary message to or from a unit is one of these frames:
//   A5 6C | length (16-bit LE, whole frame) | type code | unit address | link byte |
//   9 reserved bytes | opcode | payload | 16-bit additive checksum (LE) | AE
// Frames from a unit carry its 4-byte identifier at offsets 10..13 and their data from offset 18.
using Frame = std::vector<std::uint8_t>;

namespace frame_offset {
inline constexpr std::size_t kSync1 = 0;
inline constexpr std::size_t kSync2 = 1;
inline constexpr std::size_t kLength = 2;
inline constexpr std::size_t kTypeCode = 4;
inline constexpr std::size_t kUnitAddress = 5;
inline constexpr std::size_t kLinkByte = 6;
inline constexpr std::size_t kReserved = 7;
inline constexpr std::size_t kUnitId = 10;
inline constexpr std::size_t kOpcode = 16;
inline constexpr std::size_t kPayload = 17;  // first value of a frame the console sends
inline constexpr std::size_t kUnitData = 18; // first value of a frame a unit sends
} // namespace frame_offset

inline constexpr std::uint8_t kSync1 = 0xA5;
inline constexpr std::uint8_t kSync2 = 0x6C;
inline constexpr std::uint8_t kTerminator = 0xAE;
inline constexpr std::size_t kFrameOverhead = 20; // a query: header, opcode, checksum, terminator

inline constexpr std::uint8_t kOpcodeDiscovery = 0xFF;
inline constexpr std::uint8_t kOpcodeNetworkConfig = 0x05;
inline constexpr std::uint8_t kOpcodeCustomName = 0x0F;

// The link byte at offset 6: how the console talks to the unit right now.
enum class LinkMode : std::uint8_t { Serial = 0, Lan = 1 };

std::uint16_t FrameChecksum(std::span<const std::uint8_t> bytes);

Frame BuildFrame(std::uint8_t typeCode, std::uint8_t unitAddress, std::uint8_t linkByte, std::uint8_t opcode,
                 std::span<const std::uint8_t> payload = {});

// The 27-byte discovery request, stamped with the given local time in packed BCD.
Frame BuildDiscoveryRequest(std::uint8_t linkByte, const std::tm& localTime);
// The same, stamped with the console's local clock now.
Frame BuildDiscoveryRequest(std::uint8_t linkByte);

// addressBytes: IPv4 address, subnet mask, gateway, each first octet first. addressMode: 0 static, 1 DHCP.
Frame BuildNetworkConfigFrame(std::uint8_t typeCode, std::uint8_t unitAddress, std::uint8_t linkByte,
                              const std::array<std::uint8_t, 12>& addressBytes, std::uint8_t addressMode);

Frame BuildCustomNameFrame(std::uint8_t typeCode, std::uint8_t unitAddress, std::uint8_t linkByte,
                           std::span<const std::uint8_t> nameUtf16le);

// What the handler of ScanSerialFrames made of a candidate frame.
enum class ScanStep : std::uint8_t {
    Taken,      // the frame the scan looked for: the scan is over
    PassedOver, // a frame, but not the one looked for: the scan goes on behind it
    NotAFrame,  // the candidate proved no frame (it does not add up): the scan goes on at its next byte
};

// Serial links deliver a byte stream, not datagrams. ScanSerialFrames walks the whole accumulated
// buffer from its first byte and hands every candidate frame (sync bytes, both length bytes, a
// terminator where the length says; a length below 20 or past the accumulated bytes drops the
// candidate) to `handle`. Nothing is consumed: an incomplete frame is found again, complete, on a
// later pass. Returns whether `handle` took a frame.
bool ScanSerialFrames(std::span<const std::uint8_t> bytes,
                      const std::function<ScanStep(std::span<const std::uint8_t> frame)>& handle);

// Whether a whole frame's checksum matches its bytes.
bool FrameAddsUp(std::span<const std::uint8_t> frame);

// The reply an exchange on the serial line waits for: a frame of the queried unit (type code at 4,
// unit address at 5) with the query's opcode at 16, at least `minLength` bytes long.
struct SerialReplyMatch {
    std::uint8_t opcode = 0;
    std::uint8_t typeCode = 0;
    std::uint8_t unitAddress = 0;
    std::size_t minLength = kFrameOverhead;
};

// The line carries no datagram boundaries, and noise, a stray byte or a report the unit sent
// unasked may come before the answer. So the answer is the first frame in the bytes received
// since the request that is whole (sync bytes, length, terminator), adds up, and matches; every
// byte before it and every other frame is passed over. Nothing until such a frame has arrived
// whole.
std::optional<std::span<const std::uint8_t>> FindSerialReply(std::span<const std::uint8_t> received,
                                                             const SerialReplyMatch& match);

} // namespace brenvik
