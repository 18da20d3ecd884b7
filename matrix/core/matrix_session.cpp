/*
 * Keeps one matrix switcher's model on the owning thread and drives the unit through the link.
 * Reads queue state and backlight queries whose results come back through the gate. Each read gets
 * a number and a fresh stop source, so results of a cancelled or superseded read are dropped, and
 * the last result of a superseded read ends it with done(false). The routing and backlight senders
 * store values in the model before queueing bytes. Routing commands wait in a numbered map until
 * the link says whether the text went, and only then are the observers told. Every task posted
 * back holds a weak copy of m_alive, so a result that arrives after destruction does nothing.
 */
#include "matrix/core/matrix_session.h"

#include "link/frame.h"
#include "link/text_codec.h"
#include "matrix/core/matrix_backlight.h"
#include "matrix/core/matrix_frames.h"

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// Port numbers run from 1 to kMatrixPorts, so 0 and anything above kMatrixPorts are refused.
constexpr bool IsPort(std::uint8_t number) {
    return number >= 1 && number <= kMatrixPorts;
}

// The routing commands default done to an empty function, so the outcome is told only when a
// callback was given.
void End(const MatrixSession::RoutingDone& done, RoutingOutcome outcome) {
    if (done) {
        done(outcome);
    }
}

} // namespace

// One read of the unit, shared by the results that come back for it.
struct MatrixSession::Read {
    // Matches m_readRuns only while this read is the latest; BeginRead moves m_readRuns on, and
    // every older read then fails the check in Current.
    std::uint64_t number = 0;
    std::stop_token cancel; // the caller's
    std::function<void(bool)> done;
    // Set from the state result so that the backlight result, which ends ReadUnit, can report
    // whether either query reached the unit.
    bool ran = false;
};

MatrixSession::MatrixSession(UnitLink& link, const DeviceTable& devices, bool& consoleLocked,
                             UiDispatcher& ui)
    : m_link(link), m_devices(devices), m_locked(consoleLocked), m_gate(ui) {}

MatrixSession::~MatrixSession() {
    // The exchanges still queued end on the link as cancelled; what they post back finds the
    // session gone.
    m_forwardCancel.reset();
    // Stops the exchanges of the read under way. Routing sends are not tied to m_reads and are
    // caught by the weak m_alive check instead.
    m_reads.request_stop();
    m_gate.Close();
}

// Adding the same observer twice keeps one entry, so it hears each change once.
void MatrixSession::AddObserver(MatrixObserver& observer) {
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end()) {
        m_observers.push_back(&observer);
    }
}

// Removing an observer that was never added changes nothing.
void MatrixSession::RemoveObserver(MatrixObserver& observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

void MatrixSession::Notify(MatrixChange change) {
    // An observer may send from its call, or remove an observer; one removed meanwhile is not told.
    const std::vector<MatrixObserver*> observers = m_observers;
    for (MatrixObserver* observer : observers) {
        // Each observer is checked against the live list at its turn, so one removed by an earlier
        // observer's call is skipped; one added during the loop waits for the next change.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
            observer->MatrixChanged(change);
        }
    }
}

// The forward callback is reset before request_stop so that the caller's old token can no longer
// reach the source being replaced.
std::shared_ptr<MatrixSession::Read> MatrixSession::BeginRead(std::stop_token cancel,
                                                              std::function<void(bool)> done) {
    // The read under way stops on the link, and whatever it still posts back is dropped.
    m_forwardCancel.reset();
    m_reads.request_stop();
    m_reads = std::stop_source();
    // If read 3 was under way, this read becomes 4, and any result of read 3 that still comes back
    // fails the number check in Current.
    auto read = std::make_shared<Read>(Read{++m_readRuns, cancel, std::move(done)});
    // The stop_callback stops m_reads when the caller's token is stopped; if that token is already
    // stopped, it runs at once. The lambda holds a copy of the source, which shares its stop
    // state.
    m_forwardCancel.emplace(std::move(cancel), [source = m_reads]() mutable { source.request_stop(); });
    return read;
}

// The caller's cancel is checked first, so a cancelled read never calls done even when it has also
// been superseded. Only the result passed with last set ends a superseded read, and std::exchange
// empties done so it runs at most once.
bool MatrixSession::Current(Read& read, bool last) {
    if (read.cancel.stop_requested()) {
        return false;
    }
    if (read.number != m_readRuns) {
        if (last && read.done) {
            std::exchange(read.done, {})(false);
        }
        return false;
    }
    return true;
}

void MatrixSession::ReadUnit(std::stop_token cancel, std::function<void(bool ran)> done) {
    // Zeroed and told before the read starts, so the page shows zeros until the backlight reply
    // comes.
    m_model.backlightTime = 0;
    m_model.backlightBrightness = 0;
    Notify({MatrixField::Backlight});

    // Must come before the queries take m_reads.get_token(), since BeginRead replaces m_reads.
    const std::shared_ptr<Read> read = BeginRead(std::move(cancel), std::move(done));
    // Taken once, so both queries go to the same unit even if the selection changes meanwhile.
    const std::optional<DeviceEntry> unit = m_devices.Selected();
    // Both queries are queued at once; the link runs them one after the other and posts their
    // results back in that order.
    QueryMatrixState(m_link, unit, m_reads.get_token(),
                     [this, alive = std::weak_ptr<int>(m_alive), read, gate = m_gate](MatrixStateRead state) {
                         // On the link thread: hand the result to the owning thread and nothing else.
                         gate.Post([this, alive, read, state = std::move(state)] {
                             // The state result is not the last one, so a superseded read is
                             // dropped here without calling done; its backlight result ends it.
                             if (alive.lock() && Current(*read, false)) {
                                 read->ran = state.ran;
                                 TakeState(state);
                             }
                         });
                     });
    QueryBacklight(m_link, unit, m_reads.get_token(),
                   [this, alive = std::weak_ptr<int>(m_alive), read, gate = m_gate](BacklightRead backlight) {
                       gate.Post([this, alive, read, backlight] {
                           if (alive.lock() && Current(*read, true)) {
                               TakeBacklight(backlight);
                               if (read->done) {
                                   // ran is true when either query put something out: a state read
                                   // that did not run and a backlight read that did still give
                                   // done(true).
                                   std::exchange(read->done, {})(read->ran || backlight.ran);
                               }
                           }
                       });
                   });
}

void MatrixSession::ReadRouting(std::stop_token cancel, std::function<void(bool ran)> done) {
    const std::shared_ptr<Read> read = BeginRead(std::move(cancel), std::move(done));
    QueryMatrixState(m_link, m_devices.Selected(), m_reads.get_token(),
                     [this, alive = std::weak_ptr<int>(m_alive), read, gate = m_gate](MatrixStateRead state) {
                         gate.Post([this, alive, read, state = std::move(state)] {
                             // In ReadRouting the state result is the only one, so it is also the
                             // last and may end a superseded read.
                             if (alive.lock() && Current(*read, true)) {
                                 TakeState(state);
                                 if (read->done) {
                                     std::exchange(read->done, {})(state.ran);
                                 }
                             }
                         });
                     });
}

void MatrixSession::TakeState(const MatrixStateRead& state) {
    // A result without a reply changes nothing and tells nothing.
    if (!state.reply) {
        return;
    }
    const MatrixStateReply& reply = *state.reply;
    m_model.statusRouting = reply.routing;
    // Writes through the reference to the console's lock flag, which the routing and backlight
    // senders also test.
    m_locked = reply.locked;
    m_addressMode = reply.addressMode;
    // A length byte of 0 or above 32 brings no name: the unit has none to show.
    m_name = reply.name;
    // Index 0 makes the page repaint every output and status key.
    Notify({MatrixField::Routing, 0});
    Notify({MatrixField::Lock});
    Notify({MatrixField::AddressMode});
    Notify({MatrixField::Name});
}

void MatrixSession::TakeBacklight(const BacklightRead& backlight) {
    // Without a reply the backlight keeps what it held; in ReadUnit those are the zeros set at its
    // start.
    if (!backlight.reply) {
        return;
    }
    m_model.backlightTime = backlight.reply->time;
    m_model.backlightBrightness = backlight.reply->brightness;
    Notify({MatrixField::Backlight});
}

void MatrixSession::SendRouting(Frame text, std::vector<MatrixChange> changes, RoutingDone done) {
    // What to tell once the text has gone stays here, on the owning thread; the link hears only
    // its number and posts back whether the text went.
    const std::uint64_t number = ++m_routingRuns;
    // Stored before Send, so the entry exists whichever path ends it; EndRouting erases it, so a
    // second end for the same number finds nothing.
    m_routings.emplace(number, PendingRouting{std::move(changes), std::move(done)});
    // The link refuses at once what it cannot address (no unit on the LAN, a closed serial port);
    // a LAN socket that cannot be bound, or a port closed meanwhile, drops the text on the link
    // thread, which then says so.
    const bool queued = m_link.Send(m_devices.Selected(), std::move(text),
                                    [this, alive = std::weak_ptr<int>(m_alive), gate = m_gate, number](bool sent) {
                                        gate.Post([this, alive, number, sent] {
                                            if (alive.lock()) {
                                                EndRouting(number, sent);
                                            }
                                        });
                                    });
    if (!queued) {
        EndRouting(number, false);
    }
}

void MatrixSession::EndRouting(std::uint64_t number, bool sent) {
    const auto found = m_routings.find(number);
    if (found == m_routings.end()) {
        return;
    }
    // Taken out of the map before anyone is told, so a callback that starts another routing never
    // meets this entry.
    const PendingRouting routing = std::move(found->second);
    m_routings.erase(found);
    // Observers hear the changes only when the text went; done hears the outcome either way.
    if (sent) {
        for (const MatrixChange& change : routing.changes) {
            Notify(change);
        }
    }
    if (routing.done) {
        routing.done(sent ? RoutingOutcome::Sent : RoutingOutcome::LinkUnavailable);
    }
}

bool MatrixSession::SendFrame(Frame frame) {
    // Returns only whether the link queued the frame; no later outcome is reported.
    return m_link.Send(m_devices.Selected(), std::move(frame));
}

void MatrixSession::Apply(std::uint8_t input, MatrixOutputs outputs, RoutingDone done) {
    // The lock is checked before any text is built or anything is stored.
    if (m_locked) {
        return End(done, RoutingOutcome::Locked);
    }
    Frame text = MatrixApplyText(input, outputs);
    // An input outside 1..kMatrixPorts, or no output set, ends as NothingToSend with the model
    // untouched.
    if (!IsPort(input) || text.empty()) {
        return End(done, RoutingOutcome::NothingToSend);
    }
    std::vector<MatrixChange> changes;
    for (std::size_t m = 0; m < kMatrixPorts; ++m) {
        // Bit m is output m+1. For input 2 with bits 0 and 2 set, sentRouting[0] and
        // sentRouting[2] become 2, and the changes are Routing 1 and Routing 3.
        if (outputs.test(m)) {
            m_model.sentRouting[m] = input;
            m_model.statusRouting[m] = input;
            changes.push_back({MatrixField::Routing, static_cast<int>(m) + 1});
        }
    }
    SendRouting(std::move(text), std::move(changes), std::move(done));
}

void MatrixSession::OneToAll(std::uint8_t input, RoutingDone done) {
    if (m_locked) {
        return End(done, RoutingOutcome::Locked);
    }
    if (!IsPort(input)) {
        return End(done, RoutingOutcome::NothingToSend);
    }
    // Both routings of every output take the input before the send; the observers hear Routing 0
    // only once the text has gone.
    m_model.sentRouting.fill(input);
    m_model.statusRouting.fill(input);
    SendRouting(MatrixOneToAllText(input), {{MatrixField::Routing, 0}}, std::move(done));
}

void MatrixSession::OneToOne(RoutingDone done) {
    if (m_locked) {
        return End(done, RoutingOutcome::Locked);
    }
    for (std::size_t m = 0; m < kMatrixPorts; ++m) {
        // Output m+1 takes input m+1: index 0 gets 1 and index 7 gets 8.
        m_model.sentRouting[m] = static_cast<std::uint8_t>(m + 1);
        m_model.statusRouting[m] = static_cast<std::uint8_t>(m + 1);
    }
    SendRouting(MatrixOneToOneText(), {{MatrixField::Routing, 0}}, std::move(done));
}

bool MatrixSession::SetBacklightTime(std::uint8_t value) {
    // A value with no position in the time list is refused before it is stored or sent.
    if (m_locked || !BacklightTimePosition(value)) {
        return false;
    }
    m_model.backlightTime = value;
    Notify({MatrixField::Backlight});
    // With no unit selected, a default DeviceEntry supplies the address; the frame is still handed
    // to the link with the empty selection.
    const std::uint8_t address = m_devices.Selected().value_or(DeviceEntry{}).unitAddress;
    return SendFrame(BuildSetBacklightTime(address, m_link.LinkByte(), value));
}

bool MatrixSession::SetBacklightBrightness(std::uint8_t value) {
    // Values above kBrightnessMax are refused with nothing stored.
    if (m_locked || value > kBrightnessMax) {
        return false;
    }
    m_model.backlightBrightness = value;
    Notify({MatrixField::Backlight});
    const std::uint8_t address = m_devices.Selected().value_or(DeviceEntry{}).unitAddress;
    return SendFrame(BuildSetBacklightBrightness(address, m_link.LinkByte(), value));
}

void MatrixSession::MoveBacklightBrightness(std::uint8_t value) {
    // An unchanged value is not told again, so a bar that moves without changing its value causes
    // no repaint.
    if (m_locked || value > kBrightnessMax || value == m_model.backlightBrightness) {
        return;
    }
    m_model.backlightBrightness = value;
    Notify({MatrixField::Backlight});
}

bool MatrixSession::SetName(const std::u16string& name) {
    if (m_locked) {
        return false;
    }
    // Stored and told before the send, so the model keeps the name even when the link refuses it;
    // the result says only whether it was queued.
    m_name = name;
    Notify({MatrixField::Name});
    const std::optional<DeviceEntry> unit = m_devices.Selected();
    const DeviceEntry addressing = unit.value_or(DeviceEntry{});
    return m_link.Send(unit, BuildCustomNameFrame(addressing.typeCode, addressing.unitAddress,
                                                  m_link.LinkByte(), ToUtf16le(name)));
}

} // namespace brenvik
