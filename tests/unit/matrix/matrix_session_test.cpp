/*
 * Checks MatrixSession against a HoldingLink that records sent frames, started exchanges and their
 * cancel tokens. Rig ties a session to a one-unit DeviceTable, a lock flag and a TaskQueue, and
 * registers an observer that records every change. Commands are checked for what they store, send
 * and tell, and when: results from the link reach the session only when a test runs the queue.
 * Reads are answered by feeding a held exchange a datagram and calling done, then running the
 * queue.
 */
#include "link/task_queue.h"
#include "link/text_codec.h"
#include "matrix/core/matrix_session.h"
#include "matrix_reply_bytes.h"
#include "support/holding_link.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {

using test::Hex;

constexpr MatrixRouting kRouting{3, 1, 4, 1, 5, 9, 2, 6};

// Records each change in the order the session reports it.
struct RecordingObserver : MatrixObserver {
    void MatrixChanged(const MatrixChange& change) override { changes.push_back(change); }
    std::vector<MatrixChange> changes;
};

// Names one changed output; the cases use Routing(0) where every output changed at once.
MatrixChange Routing(int output) {
    return {MatrixField::Routing, output};
}
const MatrixChange kBacklight{MatrixField::Backlight};
const MatrixChange kLock{MatrixField::Lock};
const MatrixChange kAddressMode{MatrixField::AddressMode};
const MatrixChange kName{MatrixField::Name};
// The changes one state reply brings, in this order.
const std::vector<MatrixChange> kStateReplyChanges{Routing(0), kLock, kAddressMode, kName};

// The session with the selected unit 127.0.0.11 at unit address 7, on a link that holds what it is
// given; the link's results come back through `queue`.
struct Rig {
    // The session is built after the unit is stored and selected, and it shares locked with the
    // tests: they set it after construction and read it after replies.
    Rig() {
        DeviceEntry unit;
        unit.SetIp("127.0.0.11");
        unit.typeCode = kTypeMatrixSwitcher;
        unit.unitAddress = 0x07;
        devices.At(0) = unit;
        devices.SetSelectedIndex(0);
        session = std::make_unique<MatrixSession>(link, devices, locked, queue);
        session->AddObserver(observer);
    }
    // The link thread's part of exchange `index`: one datagram from the unit, then the end.
    void Answer(std::size_t index, const Frame& reply) {
        // Offered from the selected unit's address at port 7000, then ended as Completed; what the
        // session makes of it waits in queue.
        Exchange& exchange = link.exchanges.at(index);
        exchange.takeDatagram(reply, *Ipv4Address::Parse("127.0.0.11", 7000));
        exchange.done(ExchangeOutcome::Completed);
    }

    // Members are destroyed in reverse order, so session, declared last, goes before the link,
    // table, flag and queue it was given.
    test::HoldingLink link;
    DeviceTable devices;
    bool locked = false;
    TaskQueue queue;
    RecordingObserver observer;
    std::unique_ptr<MatrixSession> session;
};

// A routing command stores the new routing and queues its text; the observers hear of it, and the
// caller of the outcome, once the link has sent the text.
TEST(MatrixSession, RoutingIsToldOnceTheTextWentOut) {
    // Apply's mask picks outputs by bit: 0b10001001 sets bits 0, 3 and 7, so outputs 1, 4 and 8
    // get input 3, giving routing 3,0,0,3,0,0,0,3 and the changes Routing(1), Routing(4),
    // Routing(8).
    const struct {
        const char* name;
        std::function<void(MatrixSession&, MatrixSession::RoutingDone)> command;
        std::vector<MatrixChange> changes;
        Frame sent;
        MatrixRouting routing;
    } cases[] = {
        {"Apply3To148", [](MatrixSession& s, auto done) { s.Apply(3, 0b10001001, done); },
         {Routing(1), Routing(4), Routing(8)}, Hex("33 56 31 2C 34 2C 38 2E"), {3, 0, 0, 3, 0, 0, 0, 3}},
        {"OneToAll5", [](MatrixSession& s, auto done) { s.OneToAll(5, done); }, {Routing(0)},
         Hex("35 41 6C 6C 2E"), {5, 5, 5, 5, 5, 5, 5, 5}},
        {"OneToOne", [](MatrixSession& s, auto done) { s.OneToOne(done); }, {Routing(0)}, Hex("41 6C 6C 23 2E"),
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        // Each case runs once with the link reporting the text sent and once with it reporting the
        // text dropped.
        for (const bool wentOut : {true, false}) {
            Rig rig;
            std::vector<RoutingOutcome> outcomes;
            c.command(*rig.session, [&outcomes](RoutingOutcome outcome) { outcomes.push_back(outcome); });
            // Before the link ends the send, the text is already handed over and both routings are
            // stored, but no outcome or change has been told.
            EXPECT_EQ(rig.link.sent, std::vector<Frame>{c.sent}) << c.name;
            EXPECT_EQ(rig.session->Model().sentRouting, c.routing) << c.name;
            EXPECT_EQ(rig.session->Model().statusRouting, c.routing) << c.name;
            EXPECT_TRUE(outcomes.empty()) << c.name;
            EXPECT_TRUE(rig.observer.changes.empty()) << c.name;

            // The link's result is queued; only running the queue delivers the outcome and the
            // changes.
            rig.link.EndSend(wentOut);
            rig.queue.RunPending();
            // A text the link dropped (a LAN socket that could not be bound) changes nothing on the
            // page; the model keeps the routing the operator chose.
            EXPECT_EQ(outcomes, std::vector<RoutingOutcome>{wentOut ? RoutingOutcome::Sent
                                                                    : RoutingOutcome::LinkUnavailable})
                << c.name;
            EXPECT_EQ(rig.observer.changes, wentOut ? c.changes : std::vector<MatrixChange>{}) << c.name;
            EXPECT_EQ(rig.session->Model().statusRouting, c.routing) << c.name;
        }
    }
}

TEST(MatrixSession, RoutingThatCannotGoIsToldAtOnce) {
    Rig rig;
    std::vector<RoutingOutcome> outcomes;
    const auto record = [&outcomes](RoutingOutcome outcome) { outcomes.push_back(outcome); };
    // A mask of zero, and input 9 with output bit 0, both end at once as NothingToSend without any
    // send.
    rig.session->Apply(3, 0, record);
    rig.session->Apply(9, 0b1, record);
    // With the link refusing, OneToAll ends at once as LinkUnavailable yet still stores its
    // routing, and the observers hear nothing.
    rig.link.refuseSends = true;
    rig.session->OneToAll(2, record);
    EXPECT_EQ(outcomes, (std::vector<RoutingOutcome>{RoutingOutcome::NothingToSend, RoutingOutcome::NothingToSend,
                                                     RoutingOutcome::LinkUnavailable}));
    EXPECT_TRUE(rig.link.sent.empty());
    EXPECT_EQ(rig.session->Model().statusRouting, (MatrixRouting{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(rig.observer.changes.empty());
}

TEST(MatrixSession, SendersStoreTellThenSend) {
    // Each sender's return value says whether a frame was queued; changes are checked straight
    // after the call, before the link ends any send. MoveBacklightBrightness stores and tells but
    // sends nothing, and SetName changes none of the four model fields checked.
    const struct {
        const char* name;
        std::function<bool(MatrixSession&)> command;
        bool queued;
        std::vector<MatrixChange> changes;
        Frame sent; // empty: nothing
        MatrixModel model;
    } cases[] = {
        {"BacklightTime",
         [](MatrixSession& s) { return s.SetBacklightTime(4); },
         true,
         {kBacklight},
         Hex("A5 6C 15 00 03 07 01 00 00 00 00 00 00 00 00 00 51 04 86 01 AE"),
         {{}, {}, 4, 0}},
        {"BacklightBrightness",
         [](MatrixSession& s) { return s.SetBacklightBrightness(100); },
         true,
         {kBacklight},
         Hex("A5 6C 15 00 03 07 01 00 00 00 00 00 00 00 00 00 52 64 E7 01 AE"),
         {{}, {}, 0, 100}},
        {"BrightnessMoved",
         [](MatrixSession& s) {
             s.MoveBacklightBrightness(60);
             return false;
         },
         false,
         {kBacklight},
         {},
         {{}, {}, 0, 60}},
        {"Name",
         [](MatrixSession& s) { return s.SetName(u"AB"); },
         true,
         {kName},
         BuildCustomNameFrame(kTypeMatrixSwitcher, 0x07, 1, ToUtf16le(u"AB")),
         {}},
    };
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_EQ(c.command(*rig.session), c.queued) << c.name;
        EXPECT_EQ(rig.observer.changes, c.changes) << c.name;
        EXPECT_EQ(rig.link.sent, c.sent.empty() ? std::vector<Frame>{} : std::vector<Frame>{c.sent})
            << c.name;
        const MatrixModel& model = rig.session->Model();
        EXPECT_EQ(model.sentRouting, c.model.sentRouting) << c.name;
        EXPECT_EQ(model.statusRouting, c.model.statusRouting) << c.name;
        EXPECT_EQ(model.backlightTime, c.model.backlightTime) << c.name;
        EXPECT_EQ(model.backlightBrightness, c.model.backlightBrightness) << c.name;
    }
    // Name is read back on a session of its own, since the table's model check does not cover it.
    Rig named;
    named.session->SetName(u"AB");
    EXPECT_EQ(named.session->Name(), u"AB");
}

TEST(MatrixSession, LockedSessionStoresTellsAndSendsNothing) {
    Rig rig;
    // Set after construction: the session sees it on each command.
    rig.locked = true;
    MatrixSession& session = *rig.session;
    std::vector<RoutingOutcome> outcomes;
    const auto record = [&outcomes](RoutingOutcome outcome) { outcomes.push_back(outcome); };
    session.Apply(3, 0b1, record);
    session.OneToAll(3, record);
    session.OneToOne(record);
    // Every routing command ends at once as Locked, the setters return false, and nothing is
    // stored, told or sent.
    EXPECT_EQ(outcomes, std::vector<RoutingOutcome>(3, RoutingOutcome::Locked));
    EXPECT_FALSE(session.SetBacklightTime(2));
    EXPECT_FALSE(session.SetBacklightBrightness(20));
    session.MoveBacklightBrightness(30);
    EXPECT_FALSE(session.SetName(u"X"));
    EXPECT_TRUE(rig.link.sent.empty());
    EXPECT_TRUE(rig.observer.changes.empty());
    EXPECT_EQ(session.Model().sentRouting, MatrixRouting{});
    EXPECT_EQ(session.Model().statusRouting, MatrixRouting{});
    EXPECT_EQ(session.Model().backlightTime, 0);
    EXPECT_EQ(session.Model().backlightBrightness, 0);
    EXPECT_EQ(session.Name(), std::nullopt);
}

// Opening: the backlight starts from zero, both replies are applied on the owning thread, each
// whole; a later reply without a name leaves the name as it was.
TEST(MatrixSession, RepliesReachTheModelAndTheObservers) {
    Rig rig;
    // A brightness of 50 first, so the reset to zero at the start of ReadUnit shows.
    rig.session->SetBacklightBrightness(50);
    rig.observer.changes.clear();
    std::vector<bool> done;
    // ReadUnit tells the backlight change at once and starts two exchanges, the state query with
    // opcode 0x53 and then the backlight query with 0x50.
    rig.session->ReadUnit({}, [&done](bool ran) { done.push_back(ran); });
    EXPECT_EQ(rig.observer.changes, std::vector<MatrixChange>{kBacklight});
    EXPECT_EQ(rig.session->Model().backlightBrightness, 0);
    ASSERT_EQ(rig.link.exchanges.size(), 2U);
    EXPECT_EQ(rig.link.exchanges[0].request[frame_offset::kOpcode], 0x53);
    EXPECT_EQ(rig.link.exchanges[1].request[frame_offset::kOpcode], 0x50);

    // Lock byte 1, address mode 0 and a name length of 8 give a locked unit named Rack with
    // address mode 0.
    rig.Answer(0, test::StateReply(kRouting, 1, 8, u"Rack", 0));
    rig.Answer(1, test::BacklightReplyBytes(2, 150));
    EXPECT_EQ(rig.session->Model().statusRouting, MatrixRouting{}); // nothing before the owning thread runs
    rig.queue.RunPending();
    std::vector<MatrixChange> expected{kBacklight};
    expected.insert(expected.end(), kStateReplyChanges.begin(), kStateReplyChanges.end());
    expected.push_back(kBacklight);
    // The opening backlight change, then the state reply's changes, then the backlight reply's;
    // done is called once, after both replies.
    EXPECT_EQ(rig.observer.changes, expected);
    EXPECT_EQ(done, std::vector<bool>{true});
    const MatrixModel& model = rig.session->Model();
    EXPECT_EQ(model.statusRouting, kRouting);
    EXPECT_EQ(model.sentRouting, MatrixRouting{});
    EXPECT_EQ(model.backlightTime, 2);
    EXPECT_EQ(model.backlightBrightness, 150);
    EXPECT_TRUE(rig.locked);
    EXPECT_EQ(rig.session->AddressMode(), 0);
    EXPECT_EQ(rig.session->Name(), u"Rack");

    rig.observer.changes.clear();
    // The later reply has lock 0, the default address mode 1 and name length 0, so it unlocks the
    // unit and sets mode 1.
    rig.session->ReadRouting({}, [&done](bool ran) { done.push_back(ran); });
    ASSERT_EQ(rig.link.exchanges.size(), 3U);
    rig.Answer(2, test::StateReply({1, 1, 1, 1, 1, 1, 1, 1}, 0, 0));
    rig.queue.RunPending();
    EXPECT_EQ(rig.observer.changes, kStateReplyChanges);
    EXPECT_EQ(done, (std::vector<bool>{true, true}));
    EXPECT_EQ(rig.session->Model().statusRouting, (MatrixRouting{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(rig.locked);
    EXPECT_EQ(rig.session->AddressMode(), 1);
    EXPECT_EQ(rig.session->Name(), std::nullopt) << "a reply without a name shows none";
}

// A read superseded by a newer one applies nothing and ends with done(false); a cancelled one
// applies nothing and never calls done. Either way the link is told to stop.
TEST(MatrixSession, ResultsOfAnOlderOrCancelledReadAreDropped) {
    for (const bool superseded : {true, false}) {
        Rig rig;
        std::stop_source cancel;
        std::vector<bool> done;
        rig.session->ReadRouting(cancel.get_token(), [&done](bool ran) { done.push_back(ran); });
        // A second ReadRouting supersedes the first; otherwise the caller's own token is stopped.
        if (superseded) {
            rig.session->ReadRouting({}, [](bool) {});
        } else {
            cancel.request_stop();
        }
        // Either way the first exchange's cancel token is stopped before its reply comes.
        EXPECT_TRUE(rig.link.cancels.at(0).stop_requested()) << superseded;
        rig.Answer(0, test::StateReply(kRouting, 1, 0));
        rig.queue.RunPending();
        EXPECT_EQ(rig.session->Model().statusRouting, MatrixRouting{}) << superseded;
        EXPECT_FALSE(rig.locked) << superseded;
        EXPECT_TRUE(rig.observer.changes.empty()) << superseded;
        // Only the superseded read calls done, with false.
        EXPECT_EQ(done, superseded ? std::vector<bool>{false} : std::vector<bool>{}) << superseded;
    }
}

TEST(MatrixSession, ResultAfterTheSessionWentIsDropped) {
    Rig rig;
    bool called = false;
    rig.session->ReadUnit({}, [&called](bool) { called = true; });
    rig.observer.changes.clear();
    // Destroying the session stops the exchange's token; replies and queued tasks after that must
    // not reach the callback, the lock flag or the observers.
    rig.session.reset();
    EXPECT_TRUE(rig.link.cancels.at(0).stop_requested());
    rig.Answer(0, test::StateReply(kRouting, 1, 0));
    rig.Answer(1, test::BacklightReplyBytes(1, 1));
    rig.queue.RunPending();
    EXPECT_FALSE(called);
    EXPECT_FALSE(rig.locked);
    EXPECT_TRUE(rig.observer.changes.empty());
}

} // namespace
} // namespace brenvik
