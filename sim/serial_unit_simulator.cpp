#include "sim/serial_unit_simulator.h"

#include "link/frame.h"
#include "sim/loopback_endpoints.h"
#include "sim/unit_models.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace brenvik::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Each process looks for the unit's ports from a start of its own, so that serial units started at
// the same moment by test programs running side by side do not both find the same ports free.
constexpr std::uint16_t kFirstUnitPort = 53000;
constexpr unsigned kUnitPortStarts = 500;
constexpr std::int64_t kBitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr std::size_t kLengthEnd = frame_offset::kLength + 2;
// A paced line hands over what is due at most this often: fine enough that a reply's last bytes
// come apart from the rest, as on a real line, without waking for every bit time at 115200 baud.
constexpr std::chrono::microseconds kPacingTick{250};

// The time `count` bytes take on the line.
Clock::duration LineTime(std::size_t count, unsigned baud) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(count) * kBitsPerByte * 1'000'000'000 / baud));
}

} // namespace

SerialUnitSimulator::SerialUnitSimulator(UnitConfig config, SerialLineSettings line)
    : m_config(std::move(config)), m_line(line), m_noise(line.noise) {}

SerialUnitSimulator::~SerialUnitSimulator() {
    Stop();
    if (m_master >= 0) {
        close(m_master);
    }
    if (m_slave >= 0) {
        close(m_slave);
    }
}

bool SerialUnitSimulator::OpenLine() {
    std::array<char, 128> name{};
    if (openpty(&m_master, &m_slave, name.data(), nullptr, nullptr) != 0) {
        m_startError = "cannot open a pseudo-terminal";
        return false;
    }
    m_portPath = name.data();
    // Raw until the console sets the line up itself: no echo of the console's bytes back to it.
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool SerialUnitSimulator::Start() {
    const std::optional<Endpoints> endpoints =
        LoopbackEndpoints(static_cast<std::uint16_t>(kFirstUnitPort + 3 * (static_cast<unsigned>(getpid()) % kUnitPortStarts)));
    if (!endpoints) {
        m_startError = "no free loopback ports for the unit behind the serial line";
        return false;
    }
    m_simulator = std::make_unique<UnitSimulator>(*endpoints, false);
    m_simulator->AddUnit(m_config, MakeUnitModel(m_config));
    m_unitAddress = Ipv4Address{m_config.address, endpoints->unitPort};
    auto socket = UdpSocket::Create();
    if (!socket || !socket->Bind(Ipv4Address{{127, 0, 0, 1}, 0}) || !socket->SetNonBlocking()) {
        m_startError = "cannot bind the relay's socket on loopback";
        return false;
    }
    m_socket = std::move(socket);
    if (!m_simulator->Start()) {
        m_startError = m_simulator->StartError();
        return false;
    }
    if (!OpenLine()) {
        return false;
    }
    m_stop.Reset();
    m_thread = std::thread([this] { Relay(); });
    return true;
}

void SerialUnitSimulator::Stop() {
    if (m_thread.joinable()) {
        m_stop.Notify();
        m_thread.join();
    }
    if (m_simulator) {
        m_simulator->Stop();
    }
}

void SerialUnitSimulator::Relay() {
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        std::array<pollfd, 3> entries{
            {{m_stop.Handle(), POLLIN, 0}, {m_master, POLLIN, 0}, {m_socket->Handle(), POLLIN, 0}}};
        if (poll(entries.data(), entries.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if ((entries[0].revents & POLLIN) != 0) {
            return;
        }
        if ((entries[1].revents & POLLIN) != 0) {
            const ssize_t got = read(m_master, buffer.data(), buffer.size());
            if (got > 0) {
                m_fromConsole.insert(m_fromConsole.end(), buffer.begin(), buffer.begin() + got);
                // The unit hears a frame once its last byte has crossed the line.
                if (m_line.baud != 0) {
                    m_inboundFreeAt = std::max(Clock::now(), m_inboundFreeAt) +
                                      LineTime(static_cast<std::size_t>(got), m_line.baud);
                    if (!PauseUntil(m_inboundFreeAt)) {
                        return;
                    }
                }
                ForwardFrames();
            }
        }
        if ((entries[2].revents & POLLIN) != 0) {
            Ipv4Address from;
            while (const auto size = m_socket->ReceiveFrom(buffer, &from)) {
                WriteLine(std::span(buffer).first(*size));
            }
        }
    }
}

// Hands every whole frame at the front of the console's bytes to the unit; a sync pair that begins
// no frame is dropped byte by byte, an unfinished frame waits for the rest.
namespace {

constexpr std::size_t kTextIncomplete = static_cast<std::size_t>(-1);

// The matrix switcher's routing texts ("3V1,4,8.", "5All.", "All#.") travel bare on the line, ended
// by a full stop. The length of the text at the head of `bytes` with its full stop; 0 when the head
// is no routing text, kTextIncomplete when it may still be one whose end has not arrived.
std::size_t RoutingTextLength(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '.') {
            return i == 0 ? 0 : i + 1;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ',' && c != '#') {
            return 0;
        }
    }
    return kTextIncomplete;
}

} // namespace

void SerialUnitSimulator::ForwardFrames() {
    std::size_t start = 0;
    while (start < m_fromConsole.size()) {
        if (m_fromConsole[start] != kSync1) {
            const std::size_t text = RoutingTextLength(std::span(m_fromConsole).subspan(start));
            if (text == kTextIncomplete) {
                break;
            }
            if (text > 0) {
                m_socket->SendTo(m_unitAddress, std::span(m_fromConsole).subspan(start, text));
                start += text;
                continue;
            }
            ++start;
            continue;
        }
        if (start + kLengthEnd > m_fromConsole.size()) {
            break;
        }
        const std::size_t length =
            m_fromConsole[start + frame_offset::kLength] |
            (static_cast<std::size_t>(m_fromConsole[start + frame_offset::kLength + 1]) << 8);
        const bool plausible =
            m_fromConsole[start + frame_offset::kSync2] == kSync2 && length >= kFrameOverhead;
        if (!plausible) {
            ++start;
            continue;
        }
        if (start + length > m_fromConsole.size()) {
            break;
        }
        if (m_fromConsole[start + length - 1] != kTerminator) {
            ++start;
            continue;
        }
        m_socket->SendTo(m_unitAddress, std::span(m_fromConsole).subspan(start, length));
        start += length;
    }
    m_fromConsole.erase(m_fromConsole.begin(), m_fromConsole.begin() + static_cast<std::ptrdiff_t>(start));
}

bool SerialUnitSimulator::PauseUntil(Clock::time_point until) const {
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd stop{m_stop.Handle(), POLLIN, 0};
        if (ppoll(&stop, 1, &wait, nullptr) > 0) {
            return false;
        }
    }
    return true;
}

void SerialUnitSimulator::WriteLine(std::span<const std::uint8_t> sent) {
    const std::vector<std::uint8_t> carried = m_line.noise.Quiet() ? std::vector<std::uint8_t>(sent.begin(), sent.end())
                                                                   : m_noise.Carry(sent);
    std::span<const std::uint8_t> bytes(carried);
    // On a paced line byte i has arrived once i + 1 byte times have passed since the first began.
    const auto start = Clock::now();
    std::size_t delivered = 0;
    while (!bytes.empty()) {
        std::size_t due = bytes.size();
        if (m_line.baud != 0) {
            const auto now = Clock::now();
            const auto byteTime = LineTime(1, m_line.baud);
            due = std::min(bytes.size(), static_cast<std::size_t>((now - start) / byteTime) - delivered);
            if (due == 0) {
                const auto nextByteAt = start + LineTime(delivered + 1, m_line.baud);
                if (!PauseUntil(std::max(nextByteAt, now + kPacingTick))) {
                    return;
                }
                continue;
            }
        }
        const ssize_t written = write(m_master, bytes.data(), due);
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        if (written < 0) {
            // The console does not read: the line stays full until it does or the relay stops.
            if (m_stop.Notified()) {
                return;
            }
            pollfd entry{m_master, POLLOUT, 0};
            poll(&entry, 1, 100);
            continue;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        delivered += static_cast<std::size_t>(written);
        m_lastByteAt.store(Clock::now());
    }
}

} // namespace brenvik::sim
