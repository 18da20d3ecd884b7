// serial_bench: the console's reads over a serial line, against a simulated unit on a
// pseudo-terminal that carries every byte at the line's real rate (10 bits a byte).
//
//   For 9600, 19200, 38400, 57600 and 115200 baud, on a clean line, with stray bytes before each
//   of the unit's frames, and with a share of the unit's bytes corrupted:
//     the multiviewer's state read (request 20 bytes, answer 810) and the matrix page's two
//     queries (state 20 + 64, backlight 20 + 23), each many times; for each, the time from the
//     request to the record applied, less the line time of request and answer; the time from the
//     unit's last byte to the record applied; and how many reads decoded exactly what the unit
//     sent, how many were reported as not answered, and how many put anything else in the record.
//   idle: the process's CPU while the port is open and the line quiet, as % of one core.
//
// Usage: serial_bench [--reads N] [--noisy-reads N] [--corrupt SHARE] [--stray N] [--idle-seconds N]
#include "link/cn_comm.h"
#include "link/console_link.h"
#include "link/task_queue.h"
#include "matrix/core/matrix_session.h"
#include "multiviewer/core/multiviewer_session.h"
#include "sim/matrix_model.h"
#include "sim/multiviewer_model.h"
#include "sim/serial_unit_simulator.h"
#include "support/loopback_ports.h"
#include "support/recording_messages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace brenvik;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::array<unsigned, 5> kRates{9600, 19200, 38400, 57600, 115200};
constexpr std::size_t kRequestBytes = 20;
constexpr std::size_t kStateAnswerBytes = 810;
constexpr std::size_t kMatrixStateBytes = 64;
constexpr std::size_t kBacklightBytes = 23;
// Long past every read's own window: a read that does not end by then is counted as hung.
constexpr auto kReadBound = 10s;
// Between two reads, so that the pause after one request never delays the next.
constexpr auto kBetweenReads = 30ms;

double Ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

Clock::duration LineTime(std::size_t bytes, unsigned baud) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(bytes) * 10 * 1'000'000'000 / baud));
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

struct Tally {
    std::vector<double> overLineTime; // ms beyond the line time, reads that decoded exactly
    std::vector<double> afterLastByte; // ms from the unit's last byte to the record applied
    int exact = 0;
    int notAnswered = 0;
    int garbage = 0;
    int hung = 0;
};

void PrintRow(const char* what, unsigned baud, const char* line, const Tally& t, int reads) {
    std::printf("%-10s %6u  %-8s  exact %3d/%-3d  not answered %3d  garbage %d  hung %d", what, baud, line, t.exact,
                reads, t.notAnswered, t.garbage, t.hung);
    if (!t.overLineTime.empty()) {
        std::printf("  over line time p50 %6.2f p99 %6.2f max %6.2f ms  after last byte p50 %5.2f max %5.2f ms",
                    Percentile(t.overLineTime, 0.5), Percentile(t.overLineTime, 0.99),
                    Percentile(t.overLineTime, 1.0), Percentile(t.afterLastByte, 0.5),
                    Percentile(t.afterLastByte, 1.0));
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The console's port and link on one simulated unit's line.
struct Line {
    Line(const sim::UnitConfig& config, sim::SerialLineSettings settings)
        : unit(config, settings), link(test::LoopbackEndpoints(), messages) {
        link.SetMode(LinkMode::Serial);
        link.AttachSerialPort(&port);
        devices.At(0).typeCode = config.typeCode;
        devices.At(0).unitAddress = config.unitAddress;
        devices.SetSelectedIndex(0);
    }
    bool Open(unsigned baud) {
        if (!unit.Start()) {
            std::fprintf(stderr, "simulator: %s\n", unit.StartError().c_str());
            return false;
        }
        bool opened = false;
        link.RunOnLinkThread([&] { opened = port.Open(unit.PortPath(), baud); });
        return link.WaitUntilIdle(5s) && opened;
    }
    void Pause() {
        ui.RunUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(kBetweenReads));
    }

    sim::SerialUnitSimulator unit;
    test::RecordingMessages messages;
    CnComm port; // before the link, whose thread uses it until the link goes
    ConsoleLink link;
    DeviceTable devices;
    bool locked = false;
    TaskQueue ui;
};

sim::UnitConfig Config(std::uint8_t typeCode, const char* name, std::uint8_t lastOctet) {
    sim::UnitConfig config;
    config.address = {127, 0, 7, lastOctet};
    config.typeCode = typeCode;
    config.unitAddress = 0x01;
    config.unitId = {0x11, 0x22, 0x33, lastOctet};
    config.modelName.assign(name, name + std::char_traits<char>::length(name));
    return config;
}

Tally MultiviewerReads(unsigned baud, sim::LineNoiseSettings noise, int reads) {
    Tally tally;
    Line line(Config(kTypeMultiviewer, "16CH Monitorgrid", 1), {baud, noise});
    if (!line.Open(baud)) {
        tally.hung = reads;
        return tally;
    }
    auto& model = *static_cast<sim::MultiviewerModel*>(line.unit.Unit().Behaviour());
    MultiviewerSession session(line.link, line.devices, line.locked, line.ui);
    // The stray bytes the line adds before the answer take their line time too.
    const Clock::duration lineTime = LineTime(kRequestBytes + noise.strayBytes + kStateAnswerBytes, baud);
    std::mt19937 random(baud);
    for (int i = 0; i < reads; ++i) {
        // A different state each time, so that a read that kept the last one is no exact read.
        StateBlock sent{};
        line.unit.Simulator().Invoke([&] {
            model.Settings().layoutCode = static_cast<std::uint8_t>(1 + random() % 200);
            model.Settings().customName = u"Rack " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
            sent = sim::EncodeStateBlock(model.Settings());
        });
        std::optional<RereadResult> result;
        const auto start = Clock::now();
        session.Reread(RereadCause::Opening, {}, [&result](RereadResult r) { result = r; });
        if (!line.ui.RunUntil([&] { return result.has_value(); }, kReadBound)) {
            ++tally.hung;
            continue;
        }
        const auto applied = Clock::now();
        if (*result != RereadResult::Answered) {
            ++tally.notAnswered;
        } else if (session.State().stateBlock == sent) {
            ++tally.exact;
            tally.overLineTime.push_back(Ms(applied - start - lineTime));
            tally.afterLastByte.push_back(Ms(applied - line.unit.LastByteAt()));
        } else {
            ++tally.garbage;
        }
        line.Pause();
    }
    return tally;
}

Tally MatrixReads(unsigned baud, sim::LineNoiseSettings noise, int reads) {
    Tally tally;
    Line line(Config(kTypeMatrixSwitcher, "PQT0642", 2), {baud, noise});
    if (!line.Open(baud)) {
        tally.hung = reads;
        return tally;
    }
    auto& model = *static_cast<sim::MatrixModel*>(line.unit.Unit().Behaviour());
    MatrixSession session(line.link, line.devices, line.locked, line.ui);
    const Clock::duration lineTime = LineTime(
        kRequestBytes + noise.strayBytes + kMatrixStateBytes + kRequestBytes + noise.strayBytes + kBacklightBytes, baud);
    std::mt19937 random(baud);
    for (int i = 0; i < reads; ++i) {
        sim::MatrixSettings sent;
        line.unit.Simulator().Invoke([&] {
            for (std::uint8_t& input : model.Settings().routing) {
                input = static_cast<std::uint8_t>(1 + random() % 8);
            }
            model.Settings().backlightTime = static_cast<std::uint8_t>(random() % 5);
            model.Settings().backlightBrightness = static_cast<std::uint8_t>(1 + random() % 100);
            model.Settings().customName = u"Matrix " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
            sent = model.Settings();
        });
        std::optional<bool> ran;
        const auto start = Clock::now();
        session.ReadUnit({}, [&ran](bool r) { ran = r; });
        if (!line.ui.RunUntil([&] { return ran.has_value(); }, kReadBound)) {
            ++tally.hung;
            continue;
        }
        const auto applied = Clock::now();
        const MatrixModel& got = session.Model();
        const bool routingExact = got.statusRouting == sent.routing && session.Name() == sent.customName;
        const bool backlightExact =
            got.backlightTime == sent.backlightTime && got.backlightBrightness == sent.backlightBrightness;
        // A reply not taken leaves the routing as the last read left it and the backlight at the
        // zeros the page starts from.
        const bool routingKept = got.statusRouting != sent.routing;
        const bool backlightZero = got.backlightTime == 0 && got.backlightBrightness == 0;
        if (routingExact && backlightExact) {
            ++tally.exact;
            tally.overLineTime.push_back(Ms(applied - start - lineTime));
            tally.afterLastByte.push_back(Ms(applied - line.unit.LastByteAt()));
        } else if ((routingExact || routingKept) && (backlightExact || backlightZero)) {
            ++tally.notAnswered;
        } else {
            ++tally.garbage;
        }
        line.Pause();
    }
    return tally;
}

double IdleCpuPercent(int seconds) {
    Line line(Config(kTypeMultiviewer, "16CH Monitorgrid", 3), {115200, {}});
    if (!line.Open(115200)) {
        return -1.0;
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const auto cpu = [](const rusage& r) {
        return std::chrono::seconds(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               std::chrono::microseconds(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
    };
    return 100.0 * std::chrono::duration<double>(cpu(after) - cpu(before)).count() /
           std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int reads = 50;
    int noisyReads = 20;
    double corrupt = 0.01;
    std::size_t stray = 8;
    int idleSeconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--reads") {
            reads = std::atoi(value.c_str());
        } else if (option == "--noisy-reads") {
            noisyReads = std::atoi(value.c_str());
        } else if (option == "--corrupt") {
            corrupt = std::atof(value.c_str());
        } else if (option == "--stray") {
            stray = static_cast<std::size_t>(std::atoi(value.c_str()));
        } else if (option == "--idle-seconds") {
            idleSeconds = std::atoi(value.c_str());
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }

    std::printf("serial reads against a paced line; goal: every clean read exact, within 15 ms of line time;\n"
                "on a noisy line every read exact or not answered, never garbage\n");
    const sim::LineNoiseSettings clean;
    const sim::LineNoiseSettings strayBytes{0.0, stray, 7};
    const sim::LineNoiseSettings corrupted{corrupt, 0, 11};
    char corruptLabel[32];
    std::snprintf(corruptLabel, sizeof corruptLabel, "%.1f%%", corrupt * 100.0);
    char strayLabel[32];
    std::snprintf(strayLabel, sizeof strayLabel, "%zu stray", stray);
    for (const unsigned baud : kRates) {
        PrintRow("mv state", baud, "clean", MultiviewerReads(baud, clean, reads), reads);
        PrintRow("mx page", baud, "clean", MatrixReads(baud, clean, reads), reads);
        PrintRow("mv state", baud, strayLabel, MultiviewerReads(baud, strayBytes, noisyReads), noisyReads);
        PrintRow("mx page", baud, strayLabel, MatrixReads(baud, strayBytes, noisyReads), noisyReads);
        PrintRow("mv state", baud, corruptLabel, MultiviewerReads(baud, corrupted, noisyReads), noisyReads);
        PrintRow("mx page", baud, corruptLabel, MatrixReads(baud, corrupted, noisyReads), noisyReads);
    }
    std::printf("idle, port open, line quiet, %d s: %.3f %% of one core (goal: under 0.1 %%)\n", idleSeconds,
                IdleCpuPercent(idleSeconds));
    return 0;
}
