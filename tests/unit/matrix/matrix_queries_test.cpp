/*
 * Checks the matrix switcher's reply readers and its two queries. ReadMatrixStateReply and
 * ReadBacklightReply are fed whole, cut and foreign replies built by matrix_reply_bytes.h.
 * QueryMatrixState and QueryBacklight run on a HoldingLink that keeps the exchange each one
 * starts, so a test can offer it datagrams or serial stream bytes, see which it takes, then call
 * done with an outcome and look at what reached the callback.
 */
#include "matrix/core/matrix_queries.h"
#include "matrix_reply_bytes.h"
#include "support/holding_link.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvik {
namespace {

using test::BacklightReplyBytes;
using test::StateReply;

// Keeps the first size bytes: Cut(x, 35) of a 64-byte reply leaves bytes 0 to 34.
Frame Cut(Frame bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

constexpr MatrixRouting kRouting{3, 1, 4, 1, 5, 9, 2, 6};

TEST(MatrixReplies, StateReplyFieldsByCase) {
    // The name length sits in byte 28 and counts bytes of UTF-16: 6 gives three characters and 32
    // gives sixteen, while 0 and 33 give no name; a zero character ends the name early.
    // WithoutTrailer stops at 35 bytes, right after a six-byte name from byte 29, and is still
    // read; cuts at 34, 28 and 16 end inside the name, before the name length or at the opcode,
    // and nothing is read.
    const struct {
        const char* name;
        Frame bytes;
        bool read;
        bool locked;
        std::optional<std::u16string> unitName;
    } cases[] = {
        {"NameOfThreeCharacters", StateReply(kRouting, 1, 6, u"R\u00e4k"), true, true, u"R\u00e4k"},
        {"NameLengthZero", StateReply(kRouting, 0, 0, u"Abc"), true, false, std::nullopt},
        {"NameLength33", StateReply(kRouting, 0, 33, u"Abc"), true, false, std::nullopt},
        {"NameLength32", StateReply(kRouting, 0, 32, u"Sixteen chars 16"), true, false, u"Sixteen chars 16"},
        {"ZeroInsideTheName", StateReply(kRouting, 0, 6, std::u16string(u"A\0B", 3)), true, false, u"A"},
        {"WithoutTrailer", Cut(StateReply(kRouting, 1, 6, u"Abc"), 35), true, true, u"Abc"},
        // Too short for what it announces: nothing is read past its end, nothing is taken.
        {"CutBeforeTheNameLength", Cut(StateReply(kRouting, 1, 0), 28), false, false, std::nullopt},
        {"CutInsideTheName", Cut(StateReply(kRouting, 1, 6, u"Abc"), 34), false, false, std::nullopt},
        {"CutAtTheOpcode", Cut(StateReply(kRouting, 1, 0), 16), false, false, std::nullopt},
        {"AnotherOpcode", BacklightReplyBytes(1, 2), false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto reply = ReadMatrixStateReply(c.bytes);
        ASSERT_EQ(reply.has_value(), c.read) << c.name;
        if (reply) {
            // StateReply's default address mode is 1, so every case that is read expects kRouting
            // and mode 1.
            EXPECT_EQ(reply->routing, kRouting) << c.name;
            EXPECT_EQ(reply->locked, c.locked) << c.name;
            EXPECT_EQ(reply->addressMode, 1) << c.name;
            EXPECT_EQ(reply->name, c.unitName) << c.name;
        }
    }
}

TEST(MatrixReplies, BacklightReplyByCase) {
    // The builder puts time in byte 18 and brightness in byte 19: a reply cut to 20 bytes still
    // gives the brightness, one cut to 19 gives nothing, and a state reply, opcode 0x53 rather
    // than 0x50, is refused.
    EXPECT_EQ(ReadBacklightReply(BacklightReplyBytes(4, 100))->time, 4);
    EXPECT_EQ(ReadBacklightReply(BacklightReplyBytes(4, 150))->brightness, 150);
    EXPECT_EQ(ReadBacklightReply(Cut(BacklightReplyBytes(4, 100), 20))->brightness, 100);
    EXPECT_FALSE(ReadBacklightReply(Cut(BacklightReplyBytes(4, 100), 19)));
    EXPECT_FALSE(ReadBacklightReply(StateReply(kRouting, 0, 0)));
}

class MatrixQueryTest : public ::testing::Test {
protected:
    void Start(LinkMode mode) {
        m_link.mode = mode;
        DeviceEntry unit;
        unit.SetIp("127.0.0.11");
        unit.typeCode = kTypeMatrixSwitcher;
        unit.unitAddress = 1;
        QueryMatrixState(m_link, unit, {}, [this](MatrixStateRead read) { m_read = std::move(read); });
        ASSERT_TRUE(m_link.exchange);
    }
    // Offers bytes as a datagram from address from at port 4660; true means the exchange took them
    // as its reply.
    bool Take(const Frame& bytes, const char* from) {
        return m_link.exchange->takeDatagram(bytes, *Ipv4Address::Parse(from, 4660));
    }

    test::HoldingLink m_link;
    std::optional<MatrixStateRead> m_read;
};

// Only the queried unit's own, whole reply ends the wait on the LAN.
TEST_F(MatrixQueryTest, LanTakesOnlyTheQueriedUnitsWholeReply) {
    Start(LinkMode::Lan);
    // The LAN request differs from the serial one below only in byte 6 and in byte 17, the
    // checksum byte after the opcode.
    EXPECT_EQ(m_link.exchange->request,
              test::Hex("A5 6C 14 00 82 01 01 00 00 00 00 00 00 00 00 00 53 FC 01 AE"));
    EXPECT_EQ(m_link.exchange->datagramWindow, kMatrixLanReplyWindow);
    // Refused in turn: another unit's address, the right address with a backlight reply, and the
    // right reply cut to 24 bytes.
    EXPECT_FALSE(Take(StateReply({9, 9, 9, 9, 9, 9, 9, 9}, 0, 0), "127.0.0.12"));
    EXPECT_FALSE(Take(BacklightReplyBytes(1, 1), "127.0.0.11"));
    EXPECT_FALSE(Take(Cut(StateReply(kRouting, 0, 0), 24), "127.0.0.11"));
    EXPECT_TRUE(Take(StateReply(kRouting, 1, 0), "127.0.0.11"));
    m_link.exchange->done(ExchangeOutcome::Completed);
    ASSERT_TRUE(m_read && m_read->ran && m_read->reply);
    EXPECT_EQ(m_read->reply->routing, kRouting);
}

// The serial line takes the reply once its frame is whole and adds up, wherever it begins; stray
// bytes, an unasked frame and a spoilt one before it are passed over.
TEST_F(MatrixQueryTest, SerialTakesTheUnitsWholeReplyWhereverItBegins) {
    // OnTheLine makes the 64-byte reply a frame with sync, length, checksum and terminator;
    // flipping one bit of byte 20 in a copy spoils its checksum, and otherUnit comes from unit
    // address 2.
    const Frame reply = test::OnTheLine(StateReply(kRouting, 0, 6, u"Abc"));
    Frame spoilt = reply;
    spoilt[20] ^= 0x01;
    Frame otherUnit = test::OnTheLine(StateReply({9, 9, 9, 9, 9, 9, 9, 9}, 0, 0), 0x02);
    const Frame backlight = test::OnTheLine(BacklightReplyBytes(1, 1));
    const struct {
        const char* name;
        Frame before;
    } cases[] = {
        {"Alone", {}},
        {"StrayBytes", {0x00, 0xA5, 0x13, 0xAE}},
        {"FalseStart", {0xA5, 0x6C, 0x40, 0x00, 0x82, 0x01}},
        {"SpoiltReply", spoilt},
        {"AnotherUnitsReply", otherUnit},
        {"AnotherQuerysReply", backlight},
    };
    // Start runs afresh for each case, so every case has its own exchange and overwrites m_read.
    for (const auto& c : cases) {
        Start(LinkMode::Serial);
        EXPECT_EQ(m_link.exchange->request,
                  test::Hex("A5 6C 14 00 82 01 00 00 00 00 00 00 00 00 00 00 53 FB 01 AE"));
        Frame line = c.before;
        line.insert(line.end(), reply.begin(), reply.end());
        // Two bytes short the frame is not whole yet, nor one short.
        EXPECT_FALSE(m_link.exchange->takeStream(Cut(line, line.size() - 2))) << c.name;
        EXPECT_FALSE(m_link.exchange->takeStream(Cut(line, line.size() - 1))) << c.name;
        // takeStream gets everything received so far on each call, so the last offer is the whole
        // line, prefix included.
        EXPECT_TRUE(m_link.exchange->takeStream(line)) << c.name;
        m_link.exchange->done(ExchangeOutcome::Completed);
        ASSERT_TRUE(m_read && m_read->reply) << c.name;
        EXPECT_EQ(m_read->reply->routing, kRouting) << c.name;
        EXPECT_EQ(m_read->reply->name, u"Abc") << c.name;
    }
}

// The state reply's last two bytes come late: the state query waits for them, and the backlight
// query after it still finds its reply behind them.
TEST_F(MatrixQueryTest, SerialStateReplyArrivingLateLeavesTheBacklightReplyWhole) {
    Start(LinkMode::Serial);
    const Frame reply = test::OnTheLine(StateReply(kRouting, 0, 0));
    // 62 of the 64 bytes: the checksum's high byte and the terminator are still missing.
    EXPECT_FALSE(m_link.exchange->takeStream(Cut(reply, 62)));

    DeviceEntry unit;
    unit.typeCode = kTypeMatrixSwitcher;
    unit.unitAddress = 1;
    std::optional<BacklightRead> read;
    // The backlight query now holds m_link.exchange, and its stream starts with the two late bytes
    // of the state reply.
    QueryBacklight(m_link, unit, {}, [&read](BacklightRead r) { read = r; });
    Frame line(reply.end() - 2, reply.end());
    const Frame backlight = test::OnTheLine(BacklightReplyBytes(3, 75));
    line.insert(line.end(), backlight.begin(), backlight.end());
    EXPECT_TRUE(m_link.exchange->takeStream(line));
    m_link.exchange->done(ExchangeOutcome::Completed);
    ASSERT_TRUE(read && read->reply);
    EXPECT_EQ(read->reply->time, 3);
    EXPECT_EQ(read->reply->brightness, 75);
}

TEST_F(MatrixQueryTest, WhetherTheQueryRanByOutcome) {
    // Completed, WindowEnded and SocketUnavailable count as a query that ran; PortClosed,
    // NotAddressed and Cancelled do not. No bytes are offered, so no case has a reply.
    const struct {
        ExchangeOutcome outcome;
        bool ran;
    } cases[] = {
        {ExchangeOutcome::Completed, true},         {ExchangeOutcome::WindowEnded, true},
        {ExchangeOutcome::SocketUnavailable, true}, {ExchangeOutcome::PortClosed, false},
        {ExchangeOutcome::NotAddressed, false},     {ExchangeOutcome::Cancelled, false},
    };
    for (const auto& c : cases) {
        Start(LinkMode::Lan);
        m_link.exchange->done(c.outcome);
        ASSERT_TRUE(m_read);
        EXPECT_EQ(m_read->ran, c.ran) << static_cast<int>(c.outcome);
        EXPECT_FALSE(m_read->reply);
    }
}

TEST(MatrixBacklightQuery, TakesTheQueriedUnitsReply) {
    test::HoldingLink link;
    DeviceEntry unit;
    unit.SetIp("127.0.0.11");
    std::optional<BacklightRead> read;
    QueryBacklight(link, unit, {}, [&read](BacklightRead r) { read = r; });
    ASSERT_TRUE(link.exchange);
    EXPECT_EQ(link.exchange->request,
              test::Hex("A5 6C 14 00 03 01 01 00 00 00 00 00 00 00 00 00 50 7A 01 AE"));
    EXPECT_FALSE(
        link.exchange->takeDatagram(BacklightReplyBytes(2, 40), *Ipv4Address::Parse("127.0.0.99", 1)));
    EXPECT_FALSE(link.exchange->takeStream(Cut(BacklightReplyBytes(2, 40), 22)));
    EXPECT_TRUE(
        link.exchange->takeDatagram(BacklightReplyBytes(2, 40), *Ipv4Address::Parse("127.0.0.11", 1)));
    link.exchange->done(ExchangeOutcome::Completed);
    ASSERT_TRUE(read && read->reply);
    EXPECT_EQ(read->reply->time, 2);
    EXPECT_EQ(read->reply->brightness, 40);
}

} // namespace
} // namespace brenvik
