// brenvik-unitsim: simulated units on UDP for trying the console without hardware.
#include "sim/serial_unit_simulator.h"
#include "sim/unit_list_parser.h"
#include "sim/unit_models.h"
#include "sim/unit_simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

using brenvik::Endpoints;
using brenvik::sim::UnitConfig;

// Printed to stdout on --help, and to stderr after a missing value, an unknown option or no units.
constexpr const char* kUsage =
    "usage: brenvik-unitsim [--units FILE] [--unit ip,type,address,name,id[,fault]]...\n"
    "                       [--unit-port N] [--status-port N] [--broadcast-listen]\n"
    "                       [--serial-unit UNIT]... [--serial-baud N]\n"
    "                       [--serial-corrupt S] [--serial-stray N]\n"
    "  --units FILE        units, one per line in the form of --unit ('#' starts a comment)\n"
    "  --unit UNIT         one unit, e.g. 127.0.0.2,A1,1,16CH Monitorgrid,0A0B0C0D\n"
    "                      faults: none header type short twice silent idpastend\n"
    "  --unit-port N       port the units listen on (default 7000)\n"
    "  --status-port N     console port that reports go to (default 7001)\n"
    "  --broadcast-listen  also listen on the wildcard address, to hear discovery broadcasts\n"
    "  --serial-unit UNIT  one unit on a serial line (a pseudo-terminal); prints the path for the\n"
    "                      console, e.g. BRENVIK_SERIAL_PORTS=/dev/pts/4 brenvik-console\n"
    "  --serial-baud N     carry the serial line at N baud, as a real line would\n"
    "  --serial-corrupt S  change the share S of the serial units' bytes on the way, e.g. 0.01\n"
    "  --serial-stray N    put N random bytes on the line before each of the serial units' frames\n"
    "Runs until interrupted (SIGINT or SIGTERM).\n";

// Everything main needs, gathered from the whole command line before anything starts; `serialLine`
// is one setting shared by every serial unit.
struct Options {
    std::vector<UnitConfig> units;
    std::vector<UnitConfig> serialUnits;
    brenvik::sim::SerialLineSettings serialLine;
    Endpoints endpoints;
    bool broadcastListen = false;
};

// Accepts only a whole number from 1 to 65535. The `used` check refuses trailing text such as
// "7000x", and stoul's exceptions end in nullopt.
std::optional<std::uint16_t> ParsePort(const std::string& text) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (used == text.size() && value > 0 && value <= 0xFFFF) {
            return static_cast<std::uint16_t>(value);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Accepts 1..4000000 in the same way; because 0 is refused, an unpaced line comes only from
// leaving --serial-baud out.
std::optional<unsigned> ParseBaud(const std::string& text) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (used == text.size() && value > 0 && value <= 4000000) {
            return static_cast<unsigned>(value);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Accepts 0..1 inclusive; "nan" parses but fails both comparisons, so it is refused.
std::optional<double> ParseShare(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0.0 && value <= 1.0) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Unlike the other parsers it allows 0, which adds no stray bytes; the cap is 4096.
std::optional<std::size_t> ParseCount(const std::string& text) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (used == text.size() && value <= 4096) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Walks argv once. A single-valued option keeps its last occurrence, while --unit, --serial-unit
// and --units add to their lists in order. Any bad value prints a message and returns nullopt, so
// nothing is started.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    brenvik::sim::UnitListParser parser;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The two flag options are tested before the value check below, because they take no
        // argument.
        if (option == "--broadcast-listen") {
            options.broadcastListen = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            std::exit(EXIT_SUCCESS);
        }
        // Every other option needs a following argument; for example, a trailing --serial-baud
        // with nothing after it ends here.
        if (i + 1 >= argc) {
            std::cerr << "missing value after " << option << "\n" << kUsage;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (option == "--unit") {
            // One parser serves every unit option, so Error() reports the unit text that just
            // failed.
            auto unit = parser.ParseUnit(value);
            if (!unit) {
                std::cerr << parser.Error() << "\n";
                return std::nullopt;
            }
            options.units.push_back(*unit);
        } else if (option == "--serial-unit") {
            auto unit = parser.ParseUnit(value);
            if (!unit) {
                std::cerr << parser.Error() << "\n";
                return std::nullopt;
            }
            options.serialUnits.push_back(*unit);
        } else if (option == "--serial-baud") {
            const auto baud = ParseBaud(value);
            if (!baud) {
                std::cerr << "not a baud rate: " << value << "\n";
                return std::nullopt;
            }
            options.serialLine.baud = *baud;
        } else if (option == "--serial-corrupt") {
            const auto share = ParseShare(value);
            if (!share) {
                std::cerr << "not a share between 0 and 1: " << value << "\n";
                return std::nullopt;
            }
            options.serialLine.noise.corruptShare = *share;
        } else if (option == "--serial-stray") {
            const auto count = ParseCount(value);
            if (!count) {
                std::cerr << "not a number of bytes: " << value << "\n";
                return std::nullopt;
            }
            options.serialLine.noise.strayBytes = *count;
        } else if (option == "--units") {
            std::ifstream file(value);
            if (!file) {
                std::cerr << "cannot read " << value << "\n";
                return std::nullopt;
            }
            auto units = parser.ParseFile(file);
            if (!units) {
                std::cerr << value << ": " << parser.Error() << "\n";
                return std::nullopt;
            }
            options.units.insert(options.units.end(), units->begin(), units->end());
        } else if (option == "--unit-port" || option == "--status-port") {
            const auto port = ParsePort(value);
            if (!port) {
                std::cerr << "not a port: " << value << "\n";
                return std::nullopt;
            }
            (option == "--unit-port" ? options.endpoints.unitPort : options.endpoints.statusPort) = *port;
        } else {
            std::cerr << "unknown option " << option << "\n" << kUsage;
            return std::nullopt;
        }
    }
    // At least one unit, on the LAN or on a serial line, is required.
    if (options.units.empty() && options.serialUnits.empty()) {
        std::cerr << "no units given\n" << kUsage;
        return std::nullopt;
    }
    return options;
}

} // namespace

// Starts the LAN units and then each serial unit, prints where each can be reached, and waits for
// SIGINT or SIGTERM before shutting down.
int main(int argc, char** argv) {
    auto options = ParseOptions(argc, argv);
    if (!options) {
        return EXIT_FAILURE;
    }
    // Blocked before the simulator's thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    // Every thread started later inherits this mask, each serial unit's relay included.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Built even when there are only serial units, but started below only when there are LAN units
    // to serve.
    brenvik::sim::UnitSimulator simulator(options->endpoints, options->broadcastListen);
    for (const UnitConfig& unit : options->units) {
        simulator.AddUnit(unit, brenvik::sim::MakeUnitModel(unit));
    }
    if (!options->units.empty() && !simulator.Start()) {
        std::cerr << simulator.StartError() << "\n";
        return EXIT_FAILURE;
    }
    // A failed Start ends the run; serial units already in the vector are destroyed on the way
    // out, and their destructors stop them.
    std::vector<std::unique_ptr<brenvik::sim::SerialUnitSimulator>> serialUnits;
    for (const UnitConfig& unit : options->serialUnits) {
        auto serial = std::make_unique<brenvik::sim::SerialUnitSimulator>(unit, options->serialLine);
        if (!serial->Start()) {
            std::cerr << serial->StartError() << "\n";
            return EXIT_FAILURE;
        }
        // The path goes to stdout so the console can be pointed at it; `modelName` is copied
        // element by element into a std::string.
        std::printf("serial unit on %s type 0x%02X address %u: %s\n", serial->PortPath().c_str(),
                    unit.typeCode, unit.unitAddress,
                    std::string(unit.modelName.begin(), unit.modelName.end()).c_str());
        serialUnits.push_back(std::move(serial));
    }
    for (std::size_t i = 0; i < simulator.UnitCount(); ++i) {
        const UnitConfig& unit = simulator.Unit(i).Config();
        std::printf("unit %s type 0x%02X address %u: %s\n", simulator.Unit(i).Address().DottedText().c_str(),
                    unit.typeCode, unit.unitAddress,
                    std::string(unit.modelName.begin(), unit.modelName.end()).c_str());
    }
    // Flushed so that these lines reach a pipe or file before the process blocks in sigwait, since
    // stdout is then fully buffered.
    std::fflush(stdout);

    int received = 0;
    // Returns once SIGINT or SIGTERM is pending; which one, stored in `received`, is not used.
    sigwait(&stopSignals, &received);
    // Only the LAN simulator is stopped here; each serial unit stops in its destructor when
    // `serialUnits` is destroyed at return.
    simulator.Stop();
    return EXIT_SUCCESS;
}
