/*
 * Runs a GameServerClient against a GameServerPeer over loopback and checks both ends: what the
 * peer read and what the client reported. Callbacks reach the Recorder only while a test pumps the
 * client, so a test sends, pumps until an expected event, and then compares. connectTo() returns
 * after the handshake, which is therefore message 0 at the peer, with the test's own requests from
 * index 1. The fixture's client and recorder are reused when a test connects several times, so old
 * events are cleared in between.
 */
#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GameServerClient.h"
#include "kite/game_client/GameServerClientDelegate.h"
#include "kite/host/Device.h"
#include "GameServerWait.h"
#include "support/GameServerPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <random>

namespace kite::test {
namespace {

using V = PeerValue;

// Records what the client reports, as short texts.
class Recorder : public GameServerClientDelegate
{
public:
    // Errors are kept apart from events, so a test can compare the complete order of events
    // without error texts in between.
    std::vector<std::string> events;
    std::vector<std::string> errors;
    // Gets one entry for each "response ..." event, in the same order.
    std::vector<GSObject> responses;

    void onConnection(bool success, const std::string&) override { events.push_back(success ? "connected" : "connect failed"); }
    void onConnectionLost(const GSObject&) override { events.push_back("lost"); }
    void onLogin(const GSObject&) override { events.push_back("login"); }
    void onLoginError(const GSObject&) override { events.push_back("login error"); }
    void onRoomJoin(const GSObject&) override { events.push_back("joined"); }
    void onRoomJoinError(const GSObject&) override { events.push_back("join error"); }
    void onExtensionResponse(const std::string& command, const GSObject& parameters) override
    {
        events.push_back("response " + command);
        responses.push_back(parameters);
    }
    void onError(const std::string& message) override { errors.push_back(message); }

    // Matches whole texts only: "response" does not count "response one".
    size_t count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }
};

class GameServerClientTest : public ::testing::Test
{
protected:
    // The handshake's "cl" text contains the system version, so it is pinned here for the
    // comparison with "IOS version: 8.0".
    void SetUp() override { Device::currentDevice().setSystemVersion("8.0"); }

    // The test:: prefix is needed: inside the class the plain name finds this one-argument member,
    // not the free function.
    bool pumpUntil(const std::function<bool()>& condition) { return test::pumpUntil(client, condition); }
    void pumpAWhile() { test::pumpAWhile(client); }

    bool has(const std::string& event) { return recorder.count(event) > 0; }

    // Clear recorder.events before connecting again, or the earlier "connected" ends the wait at
    // once. A failed ASSERT leaves only this helper, not the test that called it.
    void connectTo(GameServerPeer& peer)
    {
        ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(pumpUntil([&] { return has("connected"); })) << "no handshake";
    }

    GSObject parametersWithText(const std::string& key, const std::string& text)
    {
        GSObject parameters;
        parameters.putUtfString(key, text);
        return parameters;
    }

    // Declared before the client, which holds its address: members are destroyed in reverse order,
    // so the recorder outlives the client.
    Recorder recorder;
    GameServerClient client{false, &recorder};
};

// Incompressible text: random letters.
std::string noise(size_t length)
{
    // The fixed seed gives the same letters on every run, so sizes and failures can be repeated.
    std::mt19937 random(7);
    std::string text(length, 'a');
    for (char& c : text)
        c = static_cast<char>('a' + random() % 26);
    return text;
}

// A port on which nothing listens (bound, then closed).
uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system for a free one; getsockname() then writes the
    // chosen port into address in network byte order, hence the ntohs() at the end.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(GameServerClientTest, HandshakeLoginJoinAndRequestsCarryTheirBytes)
{
    GameServerPeer peer;
    connectTo(peer);
    EXPECT_EQ(1024, client.getCompressionThreshold());

    // A request before any join goes to room -1.
    client.sendExtensionRequest("ClientCmd", parametersWithText("b", "x"), client.getLastJoinedRoomId());
    GSObject login;
    login.putUtfString("UV", "u");
    client.sendLogin("", "secret", "vz", &login);
    client.sendLogin("", "", "vz", nullptr);
    // Both logins must be answered, the one with a password and the one without, before the zone
    // is read.
    ASSERT_TRUE(pumpUntil([&] { return recorder.count("login") == 2; }));
    EXPECT_EQ("vz", client.getCurrentZone());
    client.sendJoinRoom("line2");
    ASSERT_TRUE(pumpUntil([&] { return has("joined"); }));
    // The room id comes with the join answer. The request below passes it on, so the peer must
    // read 7 where the first request had -1.
    EXPECT_EQ(7, client.getLastJoinedRoomId());
    client.sendExtensionRequest("ClientCmd", GSObject(), client.getLastJoinedRoomId());
    // Pumping ended with the join, and the last request may still be on its way. The six are the
    // handshake, a request, two logins, the join and another request.
    ASSERT_TRUE(peer.waitForMessages(6, kWait));

    const std::vector<PeerMessage> sent = peer.messages();
    const PeerValue& handshake = sent[0].parameters();
    EXPECT_EQ(0, sent[0].controller());
    EXPECT_EQ(0, sent[0].action());
    EXPECT_EQ("1.6.2", handshake.get("api")->text);
    EXPECT_EQ("IOS version: 8.0", handshake.get("cl")->text);
    // get() gives null for a key that was not sent, so this checks that "rt" is absent, not empty.
    EXPECT_EQ(nullptr, handshake.get("rt"));

    EXPECT_EQ(-1, sent[1].parameters().get("r")->integer);
    // The type id is checked beside the value, because the same -1 written as another number type
    // would reach the peer as a different field.
    EXPECT_EQ(4, sent[1].parameters().get("r")->type);

    const PeerValue& withPassword = sent[2].parameters();
    // The keys are compared as a list, so their order in the message counts too.
    EXPECT_EQ((std::vector<std::string>{"zn", "un", "pw", "p"}), withPassword.keys());
    // The password leaves the client as 32 hexadecimal digits, not as the text given to
    // sendLogin().
    EXPECT_EQ("73110c6b1c5f861a356d48ec888be2ab", withPassword.get("pw")->text);
    EXPECT_EQ("u", withPassword.get("p")->get("UV")->text);
    // An empty password stays empty text instead of becoming digits, and a null parameter object
    // leaves "p" out altogether.
    EXPECT_EQ("", sent[3].parameters().get("pw")->text);
    EXPECT_EQ(nullptr, sent[3].parameters().get("p"));

    EXPECT_EQ(4, sent[4].action());
    EXPECT_EQ("line2", sent[4].parameters().get("n")->text);
    EXPECT_EQ(7, sent[5].parameters().get("r")->integer);
    for (const PeerMessage& message : sent)
        EXPECT_EQ(0x80, message.header) << "small messages go plain";
}

TEST_F(GameServerClientTest, PacketsReadCorrectlyWhateverTheirSplit)
{
    GameServerPeer peer;
    connectTo(peer);
    std::vector<uint8_t> several;
    for (const char* command : {"one", "two", "three"}) {
        // Controller 1 with action 13 is what the client reports as an extension response, "c"
        // being the command and "p" its parameters.
        const auto packet = peer.packet(1, 13, V::object({{"c", V::string(command)}, {"p", V::object({})}}));
        several.insert(several.end(), packet.begin(), packet.end());
    }
    // First one byte at a time, then all three packets together: six responses in the same order
    // either way.
    peer.sendRaw(several, 1);
    peer.sendRaw(several);
    ASSERT_TRUE(pumpUntil([&] { return recorder.responses.size() == 6; }));
    EXPECT_EQ((std::vector<std::string>{"connected", "response one", "response two", "response three",
                                        "response one", "response two", "response three"}),
              recorder.events);
}

TEST_F(GameServerClientTest, LargeBodiesAreCompressedBothWaysAndBigOnesGetTheBigSize)
{
    const struct {
        const char* what;
        int32_t threshold;
        std::string text;
        uint8_t header;
    } cases[] = {
        {"over the threshold", 1024, std::string(3000, 'z'), 0xA0},
        {"70,000 bytes below the threshold", 2000000, noise(35000), 0x88},
    };
    // The text is sent twice, under "a" and "b". 2 x 3000 letters pass the threshold of 1024 and
    // give 0xA0. 2 x 35,000 make 70,000 bytes, more than the 65,535 a 2-byte size can hold, and
    // the threshold of 2,000,000 keeps them uncompressed, which gives 0x88.
    for (const auto& c : cases) {
        GameServerPeer::Options options;
        options.compressionThreshold = c.threshold;
        GameServerPeer peer(options);
        Recorder local;
        GameServerClient big(false, &local);
        ASSERT_TRUE(big.connect("127.0.0.1", peer.port()));
        GSObject parameters = parametersWithText("a", c.text);
        parameters.putUtfString("b", c.text);
        bool sent = false;
        // The condition also does the sending: once connected, it sends one time, and the sent
        // flag keeps later rounds from repeating it. A timeout shows in the check of the response
        // count below.
        test::pumpUntil(big, [&] {
            if (big.isConnected() && !sent)
                sent = big.sendExtensionRequest("echo", parameters, -1);
            return !local.responses.empty();
        });
        ASSERT_EQ(1u, local.responses.size()) << c.what;
        EXPECT_EQ(c.text, local.responses[0].get("b")->asString()) << c.what;
        // The request is the last message the peer read, after the handshake.
        const PeerMessage request = peer.messages().back();
        EXPECT_EQ(c.header, request.header) << c.what;
        EXPECT_EQ(c.text, request.parameters().get("p")->get("a")->text) << c.what;
        if (c.header == 0x88) {
            EXPECT_GT(request.wireSize, 70000u);
        }
        EXPECT_TRUE(peer.errors().empty()) << c.what;
    }
}

TEST_F(GameServerClientTest, ARequestOverTheMaximumSizeIsNotSent)
{
    GameServerPeer::Options options;
    options.maxMessageSize = 2000;
    GameServerPeer peer(options);
    connectTo(peer);
    // Random letters carry about 4.7 bits each, so 5000 of them need some 2,900 bytes even when
    // compressed and stay over the maximum of 2000.
    EXPECT_FALSE(client.sendExtensionRequest("ClientCmd", parametersWithText("a", noise(5000)), -1));
    ASSERT_EQ(1u, recorder.errors.size());
    const std::string& error = recorder.errors[0];
    EXPECT_NE(std::string::npos, error.find("2000")) << error;
    // The error names the message's own size after " of "; the 4 skips those characters and
    // stoul() stops at the first non-digit.
    const size_t of = error.find(" of ");
    ASSERT_NE(std::string::npos, of) << error;
    EXPECT_GT(std::stoul(error.substr(of + 4)), 2000u) << error;

    EXPECT_TRUE(client.sendExtensionRequest("ClientCmd", parametersWithText("a", "small"), -1));
    // The refused request never reached the peer, so the small one is its second message, right
    // after the handshake.
    ASSERT_TRUE(peer.waitForMessages(2, kWait));
    EXPECT_EQ("small", peer.messages()[1].parameters().get("p")->get("a")->text);
}

TEST_F(GameServerClientTest, TheConnectionIsReportedLostOnceWhateverEndsIt)
{
    const struct {
        const char* what;
        std::function<void(GameServerPeer&, GameServerClient&)> end;
    } cases[] = {
        {"the peer closes", [](GameServerPeer& peer, GameServerClient&) { peer.closeClient(); }},
        {"the peer says 1005, then closes",
         [](GameServerPeer& peer, GameServerClient&) {
             peer.send(0, 1005, V::object({{"dr", V::number(2, 1)}}));
             peer.closeClient();
         }},
        {"a header byte 0x00", [](GameServerPeer& peer, GameServerClient&) { peer.sendRaw({0x00, 0x01, 0x02}); }},
        {"the client disconnects", [](GameServerPeer&, GameServerClient& client) { client.disconnect(); }},
    };
    // One client goes through all four endings, so each round also checks that it can connect
    // again after a loss.
    for (const auto& c : cases) {
        GameServerPeer peer;
        recorder.events.clear();
        connectTo(peer);
        c.end(peer, client);
        // Writing to a closed peer must not raise SIGPIPE.
        client.sendExtensionRequest("ClientCmd", parametersWithText("a", noise(500)), -1);
        ASSERT_TRUE(pumpUntil([&] { return has("lost"); })) << c.what;
        // Leaves time for a second report, for instance when the peer's 1005 message and its close
        // would each count as a loss.
        pumpAWhile();
        EXPECT_EQ(1u, recorder.count("lost")) << c.what;
        EXPECT_FALSE(client.isConnected()) << c.what;
        EXPECT_TRUE(peer.waitForClientClosed(kWait)) << c.what;
    }
}

TEST_F(GameServerClientTest, AMalformedBodyIsDroppedAndTheConnectionGoesOn)
{
    GameServerPeer peer;
    connectTo(peer);
    // Puts a plain header and a 2-byte size before the body. The high size byte is fixed at zero,
    // so bodies must stay under 256 bytes.
    auto withBody = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> packet = {0x80, 0x00, static_cast<uint8_t>(body.size())};
        packet.insert(packet.end(), body.begin(), body.end());
        return packet;
    };
    using Bytes = std::vector<uint8_t>;
    const auto good = peer.packet(1, 13, V::object({{"c", V::string("after")}, {"p", V::object({})}}));
    // Header and size are right in each of these, so the reader still finds the next packet and
    // only the content fails. The fourth has "c" and "a" as numbers but no "p".
    const Bytes malformed[] = {
        withBody({0x12, 0x00, 0x01, 0x00, 0x01, 0x63, 0x14}),                         // unknown type id
        withBody({0x12, 0x00, 0x01, 0x00, 0x01, 0x63, 0x04, 0x00}),                   // short value
        withBody(GameServerPeer::encode(V::object({{"p", V::object({})}}))),          // no "c" or "a"
        withBody(GameServerPeer::encode(V::object({{"c", V::number(2, 2)}, {"a", V::number(3, 13)}}))),
        {0xA0, 0x00, 0x02, 0x01, 0x02},                                               // not zlib
    };
    for (const Bytes& bytes : malformed)
        peer.sendRaw(bytes);
    peer.sendRaw(good);
    // TCP keeps the order, so once this response arrives the malformed packets before it have been
    // dealt with.
    ASSERT_TRUE(pumpUntil([&] { return has("response after"); }));
    EXPECT_EQ((std::vector<std::string>{"connected", "response after"}), recorder.events);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(GameServerClientTest, AnIncomingSizeOverTheLimitClosesTheConnectionWithAnError)
{
    using Bytes = std::vector<uint8_t>;
    // Header and 4-byte size of a body of `size` bytes.
    auto announcing = [](uint32_t size) {
        return Bytes{0x88, static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                     static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    };
    // The limit in force is the smaller of the server's maximum and a ceiling of 16 MiB,
    // 16,777,216 bytes; a server maximum of 0 leaves just the ceiling. The last two cases announce
    // 16,777,217, one byte more.
    const struct {
        const char* what;
        int32_t maxMessageSize;
        uint32_t announced;
        const char* limit;
    } cases[] = {
        {"4 GiB of zeros", 1000000, 0xFFFFFFFFu, "1000000"},
        {"one byte over the server's maximum", 2000, 2001, "2000"},
        {"a server maximum above the ceiling", 0x7FFFFFFF, 16 * 1024 * 1024 + 1, "16777216"},
        {"no maximum from the server", 0, 16 * 1024 * 1024 + 1, "16777216"},
    };
    for (const auto& c : cases) {
        GameServerPeer::Options options;
        options.maxMessageSize = c.maxMessageSize;
        GameServerPeer peer(options);
        recorder.events.clear();
        recorder.errors.clear();
        connectTo(peer);
        Bytes stream = announcing(c.announced);
        stream.resize(stream.size() + 256 * 1024); // zeros after the size
        // The zeros go out as 16 pieces of 16 KiB, so body bytes keep coming while the client
        // refuses the size.
        peer.sendRaw(stream, 16384);
        ASSERT_TRUE(pumpUntil([&] { return has("lost"); })) << c.what;
        pumpAWhile();
        EXPECT_EQ((std::vector<std::string>{"connected", "lost"}), recorder.events) << c.what;
        // One error and one loss, however many bytes follow; the error must name both the
        // announced size and the limit.
        ASSERT_EQ(1u, recorder.errors.size()) << c.what;
        const std::string& error = recorder.errors[0];
        EXPECT_NE(std::string::npos, error.find(std::to_string(c.announced))) << error;
        EXPECT_NE(std::string::npos, error.find(c.limit)) << error;
        EXPECT_FALSE(client.isConnected()) << c.what;
        EXPECT_TRUE(peer.waitForClientClosed(kWait)) << c.what;
    }
}

TEST_F(GameServerClientTest, AnIncomingMessageAtTheLimitIsRead)
{
    GameServerPeer::Options options;
    options.maxMessageSize = 3000;
    // Keeps the peer from compressing the packet: a run of equal letters would shrink far below
    // the limit.
    options.compressionThreshold = 1000000;
    GameServerPeer peer(options);
    connectTo(peer);
    // Grown until its packet body is exactly the limit.
    std::string text(2900, 'x');
    std::vector<uint8_t> packet;
    for (;;) {
        packet = peer.packet(1, 13, V::object({{"c", V::string("big")}, {"p", V::object({{"t", V::string(text)}})}}));
        // The 3 are the header byte and the 2-byte size, which do not count towards the limit. If
        // the wrapping took 40 bytes, the first body would have 2940 and 60 letters would be
        // added; the second round then meets 3000 exactly.
        if (packet.size() - 3 >= 3000)
            break;
        text.append(3000 - (packet.size() - 3), 'x');
    }
    ASSERT_EQ(3003u, packet.size());
    peer.sendRaw(packet);
    ASSERT_TRUE(pumpUntil([&] { return has("response big"); }));
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(client.isConnected());
}

TEST_F(GameServerClientTest, HandshakesThatFailCloseTheConnection)
{
    GameServerPeer::Options refusing;
    refusing.refuseHandshake = true;
    GameServerPeer::Options tiny;
    tiny.compressionThreshold = 100;
    // The client turns down a threshold of 100 just as it does a refused handshake. Both are
    // reported as a failed connect, not as a loss.
    for (const GameServerPeer::Options& options : {refusing, tiny}) {
        GameServerPeer peer(options);
        recorder.events.clear();
        ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(pumpUntil([&] { return has("connect failed"); }));
        EXPECT_FALSE(client.isConnected());
        EXPECT_TRUE(peer.waitForClientClosed(kWait));
    }

    recorder.events.clear();
    // connect() returns true because the attempt has started; that nobody listens is known only
    // later and comes as an event.
    ASSERT_TRUE(client.connect("127.0.0.1", closedPort()));
    ASSERT_TRUE(pumpUntil([&] { return has("connect failed"); })) << "nothing listening";
}

TEST_F(GameServerClientTest, BadAddressesAreRefusedAndANewConnectClosesTheOldWithoutALoss)
{
    EXPECT_FALSE(client.connect("", 1993));
    // 65536 is one above the largest port. Bad arguments are refused by the return value at once,
    // without a connection attempt to wait for.
    EXPECT_FALSE(client.connect("127.0.0.1", 65536));
    EXPECT_FALSE(client.connect("127.0.0.1", -1));

    GameServerPeer first;
    GameServerPeer second;
    connectTo(first);
    recorder.events.clear();
    connectTo(second);
    EXPECT_TRUE(first.waitForClientClosed(kWait));
    pumpAWhile();
    // Replacing a connection is the caller's own doing, so the first one closes without a "lost"
    // event.
    EXPECT_EQ((std::vector<std::string>{"connected"}), recorder.events);
}

} // namespace
} // namespace kite::test
