/*
 * Parses the words of a matrix command ("route", "status" or "backlight") into an Action before
 * any link is opened, so usage errors are raised without touching the unit. RunMatrix then opens
 * the session, wraps it in a MatrixRun and runs the action, whose return value is the exit code.
 * Each action starts work on the MatrixSession and then runs the TaskQueue on this thread until a
 * completion callback fires or kLinkReportBound passes. Status also observes the session's changes
 * to tell whether the state and backlight replies actually arrived.
 */
#include "ctl/matrix_command.h"

#include "ctl/ctl_session.h"
#include "ctl/json_object.h"
#include "ctl/usage_error.h"
#include "ctl/utf8_text.h"
#include "link/task_queue.h"
#include "matrix/core/matrix_backlight.h"
#include "matrix/core/matrix_session.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <sstream>

namespace brenvik::ctl {

namespace {

constexpr int kPorts = static_cast<int>(kMatrixPorts);

// One run against the unit: the console's matrix session on the program's own link, its results
// run by this thread from `queue`.
struct MatrixRun {
    MatrixRun(TaskQueue& queue, CtlSession& session, const CtlContext& context)
        : queue(queue), session(session), context(context) {
        // The matrix-switcher unit the session reports goes into slot 0 of the table, and that
        // slot is selected for the MatrixSession to address.
        devices.At(0) = session.Unit(kTypeMatrixSwitcher);
        devices.SetSelectedIndex(0);
    }

    // Starts a routing command and waits until the link has sent its text or dropped it.
    int Routed(const std::function<void(MatrixSession::RoutingDone)>& route) {
        // Stays empty if the link never reports within kLinkReportBound; an empty optional
        // compares unequal to Sent, so a timeout also ends in kExitNoAnswer.
        std::optional<RoutingOutcome> outcome;
        route([&outcome](RoutingOutcome ended) { outcome = ended; });
        queue.RunUntil([&outcome] { return outcome.has_value(); }, kLinkReportBound);
        if (outcome != RoutingOutcome::Sent || session.LinkComplained()) {
            context.err << "brenvik-ctl: the routing could not be sent\n";
            return kExitNoAnswer;
        }
        return kExitSuccess;
    }
    // `queued` is the setter's result. The command counts as sent only when it was queued, the
    // session flushed it and the link raised no complaint.
    int Sent(bool queued) {
        if (!queued || !session.Flush() || session.LinkComplained()) {
            context.err << "brenvik-ctl: the command could not be sent\n";
            return kExitNoAnswer;
        }
        return kExitSuccess;
    }

    TaskQueue& queue;
    CtlSession& session;
    const CtlContext& context;
    DeviceTable devices;
    // Starts unlocked: the window console's lock is the operator's and does not hold here; a state
    // reply sets it to what the unit says, for the status to show.
    bool locked = false;
    // Declared after devices and locked: members are built in declaration order, so both exist
    // before they are handed to the MatrixSession here.
    MatrixSession matrix{session.Link(), devices, locked, queue};
};

// Notes which of the unit's replies reached the session.
struct RepliesHeard : MatrixObserver {
    // Each flag only ever goes from false to true, so a later change to another field cannot clear
    // a reply already seen.
    void MatrixChanged(const MatrixChange& change) override {
        state = state || change.field == MatrixField::Routing;
        backlight = backlight || change.field == MatrixField::Backlight;
    }
    bool state = false;
    bool backlight = false;
};

using Action = std::function<int(MatrixRun&)>;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Each comma-separated item must be 1..kPorts and sets bit item-1. For example, "1,4,8" sets bits
// 0, 3 and 7, and a repeated output just sets its bit again.
MatrixOutputs Outputs(const std::string& list) {
    MatrixOutputs outputs;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        outputs.set(static_cast<std::size_t>(CommandWords::Number(item, 1, kPorts, "output") - 1));
    }
    // getline yields no empty item after a trailing comma, so "1,4," is caught by the back() test.
    // none() is tested first, so back() is never reached on an empty list.
    if (outputs.none() || list.back() == ',') {
        throw UsageError("outputs '" + list + "' must be numbers 1..8 separated by commas");
    }
    return outputs;
}

// All parsing happens here. The returned actions capture only values (input, set), and reach the
// session through the run they are given later.
Action Route(CommandWords& words) {
    const std::string first = words.Next("input or one-to-one");
    // The keyword is checked before the number parse, so "one-to-one" is not rejected as a bad
    // input number.
    if (first == "one-to-one") {
        return [](MatrixRun& run) {
            return run.Routed([&run](MatrixSession::RoutingDone done) { run.matrix.OneToOne(std::move(done)); });
        };
    }
    const auto input = static_cast<std::uint8_t>(CommandWords::Number(first, 1, kPorts, "input"));
    const std::string outputs = words.Next("outputs (e.g. 1,4,8 or all)");
    if (outputs == "all") {
        return [input](MatrixRun& run) {
            return run.Routed(
                [&run, input](MatrixSession::RoutingDone done) { run.matrix.OneToAll(input, std::move(done)); });
        };
    }
    const MatrixOutputs set = Outputs(outputs);
    return [input, set](MatrixRun& run) {
        return run.Routed(
            [&run, input, set](MatrixSession::RoutingDone done) { run.matrix.Apply(input, set, std::move(done)); });
    };
}

// A known code shows its entry in kBacklightTimeTexts; a code with no position falls back to its
// decimal number.
std::string BacklightTimeName(std::uint8_t value) {
    const auto position = BacklightTimePosition(value);
    return position ? std::string(kBacklightTimeTexts[static_cast<std::size_t>(*position)])
                    : std::to_string(value);
}

// Each output prints as "output<input" from statusRouting[output-1], e.g. " 1<3 2<3". Address mode
// 1 reads as dhcp and anything else as static. A name the unit has not given prints empty.
std::string StatusText(const MatrixSession& matrix, bool locked) {
    const MatrixModel& model = matrix.Model();
    // Appended piece by piece: g++ 12 at -O3 takes chains of string + for overlapping copies.
    std::string text = "routing:      ";
    for (int output = 1; output <= kPorts; ++output) {
        text.append(" ").append(std::to_string(output)).append("<");
        text.append(std::to_string(model.statusRouting[static_cast<std::size_t>(output - 1)]));
    }
    text.append("\nlock:          ").append(locked ? "locked" : "unlocked");
    text.append("\naddress mode:  ").append(matrix.AddressMode() == 1 ? "dhcp" : "static");
    text.append("\nname:          ").append(matrix.Name() ? Utf8(*matrix.Name()) : std::string());
    text.append("\nbacklight:     ").append(BacklightTimeName(model.backlightTime));
    text.append(", brightness ").append(std::to_string(model.backlightBrightness)).append("\n");
    return text;
}

// Carries the same facts as StatusText. An unknown name and a backlight time without a text become
// null, while the numeric time is always present.
std::string StatusJson(const MatrixSession& matrix, bool locked) {
    const MatrixModel& model = matrix.Model();
    std::vector<std::string> routing;
    for (std::uint8_t input : model.statusRouting) {
        routing.push_back(std::to_string(input));
    }
    const auto timeKnown = BacklightTimePosition(model.backlightTime);
    return JsonObject()
               .Raw("routing", JsonArray(routing))
               .Bool("locked", locked)
               .Bool("dhcp", matrix.AddressMode() == 1)
               .Raw("name", matrix.Name() ? JsonQuote(Utf8(*matrix.Name())) : "null")
               .Raw("backlight",
                    JsonObject()
                        .Number("time", model.backlightTime)
                        .Raw("timeText",
                             timeKnown ? JsonQuote(BacklightTimeName(model.backlightTime)) : "null")
                        .Number("brightness", model.backlightBrightness)
                        .Json())
               .Json() +
           "\n";
}

Action Status(CommandWords&) {
    return [](MatrixRun& run) {
        bool finished = false;
        // The bool handed to the completion is ignored; success is judged below by which replies
        // the observer saw.
        run.matrix.ReadUnit({}, [&finished](bool) { finished = true; });
        // Watched from here on: the backlight that the read started from zero is not a reply.
        RepliesHeard heard;
        run.matrix.AddObserver(heard);
        run.queue.RunUntil([&finished] { return finished; }, kLinkReportBound);
        // Removed before `heard` goes out of scope, since it lives on this lambda's stack.
        run.matrix.RemoveObserver(heard);
        if (!heard.state) {
            run.context.err << "brenvik-ctl: the unit did not answer the state query\n";
            return kExitNoAnswer;
        }
        if (!heard.backlight) {
            run.context.err << "brenvik-ctl: the unit did not answer the backlight query\n";
            return kExitNoAnswer;
        }
        run.context.out << (run.context.options.json ? StatusJson(run.matrix, run.locked)
                                                     : StatusText(run.matrix, run.locked));
        return kExitSuccess;
    };
}

// Both words are taken before `setting` is checked, so a missing value is reported even when the
// setting word is unknown.
Action Backlight(CommandWords& words) {
    const std::string setting = words.Next("time or brightness");
    const std::string value = words.Next("backlight value");
    if (setting == "brightness") {
        const auto brightness =
            static_cast<std::uint8_t>(CommandWords::Number(value, 0, kBrightnessMax, "brightness"));
        return
            [brightness](MatrixRun& run) { return run.Sent(run.matrix.SetBacklightBrightness(brightness)); };
    }
    if (setting != "time") {
        throw UsageError("unknown backlight setting '" + setting + "' (time or brightness)");
    }
    // Time accepts a text from kBacklightTimeTexts (compared case-insensitively), whose index
    // becomes the value, or a plain number 0..size-1. So the text at index 2 and "2" send the same
    // value.
    const auto* text =
        std::find_if(kBacklightTimeTexts.begin(), kBacklightTimeTexts.end(),
                     [&](std::string_view t) { return Lower(std::string(t)) == Lower(value); });
    const auto time =
        text != kBacklightTimeTexts.end()
            ? static_cast<std::uint8_t>(text - kBacklightTimeTexts.begin())
            : static_cast<std::uint8_t>(CommandWords::Number(
                  value, 0, static_cast<int>(kBacklightTimeTexts.size()) - 1, "backlight time"));
    return [time](MatrixRun& run) { return run.Sent(run.matrix.SetBacklightTime(time)); };
}

struct CommandEntry {
    std::string_view name;
    Action (*parse)(CommandWords&);
};
// Looked up by exact, case-sensitive match on the first command word.
constexpr std::array<CommandEntry, 3> kCommands{{
    {"route", &Route},
    {"status", &Status},
    {"backlight", &Backlight},
}};

} // namespace

int RunMatrix(CommandWords& words, const CtlContext& context) {
    const std::string name = words.Next("matrix command (mx --help)");
    const auto* command = std::find_if(kCommands.begin(), kCommands.end(),
                                       [&](const CommandEntry& c) { return c.name == name; });
    if (command == kCommands.end()) {
        throw UsageError("unknown matrix command '" + name + "'");
    }
    // Parse, then Finish the words, then check that a unit or serial port was given, all before
    // anything is opened.
    const Action action = command->parse(words);
    words.Finish();
    if (!context.options.unit && !context.options.serialPort) {
        throw UsageError("mx needs --unit ADDRESS or --serial PORT");
    }
    // Before the link: the link thread may post to it until the link has stopped.
    TaskQueue queue;
    CtlSession session(context.options, context.err);
    if (!session.Open()) {
        return kExitNoAnswer;
    }
    // Declared after queue and session, so it is destroyed before both of them.
    MatrixRun run(queue, session, context);
    return action(run);
}

} // namespace brenvik::ctl
