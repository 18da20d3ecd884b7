#pragma once

#include "link/platform/udp_socket.h"
#include "link/platform/wakeup_event.h"
#include "sim/line_noise.h"
#include "sim/unit_config.h"
#include "sim/unit_simulator.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brenvik::sim {

// One simulated unit on a serial line: a pseudo-terminal whose other end the console opens as its
// serial port (PortPath()), and the unit itself, the same model as on the LAN, behind it.
//
//     SerialUnitSimulator unit(config);        // config.address: the loopback address it uses inside
//     if (!unit.Start()) { ... unit.StartError() ... }
//     console.Open(unit.PortPath(), 115200);   // then search, query, command over the serial line
//
// Inside, a relay thread reads the frames the console writes on the line and hands each to the unit
// as a datagram on loopback; whatever the unit answers goes back onto the line. The unit listens
// on ports of its own and hears no broadcast, so a LAN search does not find it.
//
// A pseudo-terminal carries any amount at once; SerialLineSettings make it behave like a real
// line: each byte takes its 10 bit times in both directions (a frame from the console reaches the
// unit once its last byte would have arrived, and the unit's answer trickles in byte by byte), and
// the unit's bytes may pick up noise on their way (LineNoise).
struct SerialLineSettings {
    unsigned baud = 0; // 0: every byte at once
    LineNoiseSettings noise;
};

class SerialUnitSimulator {
public:
    explicit SerialUnitSimulator(UnitConfig config, SerialLineSettings line = {});
    ~SerialUnitSimulator();
    SerialUnitSimulator(const SerialUnitSimulator&) = delete;
    SerialUnitSimulator& operator=(const SerialUnitSimulator&) = delete;

    bool Start();
    const std::string& StartError() const { return m_startError; }
    void Stop();

    // The path the console opens, e.g. /dev/pts/3.
    const std::string& PortPath() const { return m_portPath; }
    SimulatedUnit& Unit() { return m_simulator->Unit(0); }
    // When the last byte the unit wrote on the line went out; for measuring the console's side.
    std::chrono::steady_clock::time_point LastByteAt() const { return m_lastByteAt.load(); }
    UnitSimulator& Simulator() { return *m_simulator; }

private:
    bool OpenLine();
    void Relay();
    void ForwardFrames();
    void WriteLine(std::span<const std::uint8_t> bytes);
    // Waits until `until`, or less when the relay is stopped meanwhile (then false).
    bool PauseUntil(std::chrono::steady_clock::time_point until) const;

    UnitConfig m_config;
    SerialLineSettings m_line;
    LineNoise m_noise;                                    // relay thread only
    std::chrono::steady_clock::time_point m_inboundFreeAt{}; // relay thread: the console's last byte lands
    std::atomic<std::chrono::steady_clock::time_point> m_lastByteAt{}; // written by the relay thread
    std::unique_ptr<UnitSimulator> m_simulator;
    std::optional<UdpSocket> m_socket; // the relay's end on loopback
    Ipv4Address m_unitAddress;
    int m_master = -1;
    int m_slave = -1; // held open so that the line stays up between the console's opens
    std::string m_portPath;
    std::string m_startError;
    std::vector<std::uint8_t> m_fromConsole; // relay thread: bytes not yet part of a whole frame
    WakeupEvent m_stop;
    std::thread m_thread;
};

} // namespace brenvik::sim
