/*
 * Drives the game server client from Lua through the native bridge, against a peer on the loopback
 * address. A test connects with a listener that appends each report to the Lua table `reports`,
 * pumps the client until a condition holds, and then looks at the messages the peer received or at
 * the reports. The conversion test calls the two table converters directly, without a connection.
 * The client is one shared object, so TearDown disconnects it before the Lua state goes.
 */
#include "scripting/lua/LuaTest.h"

#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSClient.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GameServerClient.h"
#include "GameServerWait.h"
#include "support/GameServerPeer.h"

#include <gtest/gtest.h>

#include <functional>

namespace kite::test {
namespace {

using V = PeerValue;

class GSClientTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // The listener from connect() appends to this table, so it must exist before the first
        // report.
        run("reports = {}");
    }

    void TearDown() override
    {
        GSClient::getClient()->getGameServerClient().disconnect();
        // Handles what the disconnect may have left waiting while the scripts are still there,
        // before the base class tears them down.
        GSClient::getClient()->pump();
        LuaTest::TearDown();
    }

    /// Calls GSClient through the native bridge with a Lua table expression.
    void call(const std::string& method, const std::string& table)
    {
        // The table is pasted in as Lua source, so text values need their own quotes.
        run("KTLuaObjcBridge.callStaticMethod('GSClient', '" + method + "', " + table + ")");
    }

    /// s_connect: to the peer, with the listener recording every report;
    /// `extra` adds fields to the table.
    void connect(const GameServerPeer& peer, const std::string& extra)
    {
        // `extra` comes last, so a field repeated there, such as host = '', replaces the one given
        // before it. The failure test relies on this.
        call("s_connect", "{listener = function(t) reports[#reports + 1] = t end, debug = false,"
                          " host = '127.0.0.1', port = " + std::to_string(peer.port()) + ", zoneName = 'vz',"
                          " UV = 'token', clientIP = '10.0.0.1', device = 'iphone1.4'" + extra + "}");
    }

    /// Pumps the bridge's client (what the run loop does every turn).
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return test::pumpUntil(GSClient::getClient()->getGameServerClient(), condition);
    }

    // Room 7 is the one the peer lets the client into; requests sent later carry the same number.
    bool joined() { return GSClient::getClient()->getGameServerClient().getLastJoinedRoomId() == 7; }
    // The count comes back as text, so it is compared with "1" and not with 1.
    std::string reportCount() { return evaluate("#reports"); }
};

TEST_F(GSClientTest, LoginParametersAndTheRoomFollowTheRoomName)
{
    const struct {
        const char* extra;
        std::vector<std::string> loginKeys;
        const char* room;
    } cases[] = {
        {", L = 3, roomName = 'hall'", {"UV", "device"}, "hall"},
        {", L = 2", {"UV", "L", "IP", "device"}, "line2"},
    };
    for (const auto& c : cases) {
        GameServerPeer peer;
        connect(peer, c.extra);
        ASSERT_TRUE(pumpUntil([&] { return joined(); })) << c.extra;
        const std::vector<PeerMessage> sent = peer.messages();
        // The login is the second message and the request to join the room the third.
        ASSERT_EQ(3u, sent.size());
        const PeerValue& login = sent[1].parameters();
        EXPECT_EQ("vz", login.get("zn")->text);
        EXPECT_EQ("", login.get("un")->text);
        EXPECT_EQ("", login.get("pw")->text);
        EXPECT_EQ(c.loginKeys, login.get("p")->keys()) << c.extra;
        EXPECT_EQ("token", login.get("p")->get("UV")->text);
        EXPECT_EQ("iphone1.4", login.get("p")->get("device")->text);
        // Only the second case sends L. Type 4 is the wire id of an int.
        if (const PeerValue* line = login.get("p")->get("L")) {
            EXPECT_EQ(4, line->type);
            EXPECT_EQ(2, line->integer);
            EXPECT_EQ("10.0.0.1", login.get("p")->get("IP")->text);
        }
        EXPECT_EQ(c.room, sent[2].parameters().get("n")->text);
        EXPECT_EQ("0", reportCount()) << "nothing reaches the scripts until a response";
    }
}

TEST_F(GSClientTest, ScriptTablesGoAsIntsAndStringsAndResponsesComeBackAsTables)
{
    GameServerPeer peer;
    peer.setExtensionHandler([](GameServerPeer& server, const PeerMessage&) {
        // The first argument of V::number is the wire type, so n goes out as a long (5), the
        // array's first element as an int (4) and k as a bool (1).
        server.send(1, 13, V::object({{"c", V::string("roomInfo")},
                                      {"p", V::object({{"n", V::number(5, 5)},
                                                       {"arr", V::array({V::number(4, 1), V::string("s"),
                                                                         V::object({{"k", V::number(1, 1)}}),
                                                                         V::null()})},
                                                       {"raw", V::null()}})}}));
    });
    connect(peer, ", L = 1");
    ASSERT_TRUE(pumpUntil([&] { return joined(); }));
    // One value of each kind: 1.9 loses its fraction and goes as the int 1, the text goes as it
    // is, and the inner table c is left out.
    call("s_send", "{cmd = {a = 1.9, b = 'x', c = {}}}");
    ASSERT_TRUE(pumpUntil([&] { return reportCount() == "1"; }));

    // The request is the newest message, after those of the login and the join.
    const PeerMessage request = peer.messages().back();
    EXPECT_EQ(1, request.controller());
    EXPECT_EQ(13, request.action());
    EXPECT_EQ("ClientCmd", request.parameters().get("c")->text);
    EXPECT_EQ(7, request.parameters().get("r")->integer);
    const PeerValue& sent = *request.parameters().get("p");
    ASSERT_EQ((std::vector<std::string>{"a", "b"}), sent.keys());
    EXPECT_EQ(4, sent.get("a")->type);
    EXPECT_EQ(1, sent.get("a")->integer);
    EXPECT_EQ("x", sent.get("b")->text);

    EXPECT_EQ("roomInfo", evaluate("reports[1].cmd"));
    // The array arrives with 3 elements because its null is dropped, the bool k reads as 1, and
    // the null entry raw is nil in Lua.
    EXPECT_EQ("5 3 1 s 1 nil", evaluate("reports[1].obj.n .. ' ' .. #reports[1].obj.arr .. ' ' .. reports[1].obj.arr[1]"
                                        " .. ' ' .. reports[1].obj.arr[2] .. ' ' .. reports[1].obj.arr[3].k .. ' '"
                                        " .. tostring(reports[1].obj.raw)"));
}

TEST_F(GSClientTest, ConnectionFailuresAndLossesReachTheListener)
{
    // Both targets fail inside s_connect: an empty host, and a port above 65535. The report is
    // therefore there without any pumping.
    const char* const badTargets[] = {", host = ''", ", port = 70000"};
    for (const char* target : badTargets) {
        GameServerPeer peer;
        run("reports = {}");
        connect(peer, target);
        EXPECT_EQ("1 onConnectError 0", evaluate("#reports .. ' ' .. reports[1].cmd .. ' ' .. #reports[1].obj"))
            << target;
        EXPECT_EQ("table", evaluate("type(reports[1].obj)"));
    }

    {
        std::unique_ptr<GameServerPeer> gone = std::make_unique<GameServerPeer>();
        const uint16_t port = gone->port();
        // The peer lived only to obtain a port number. Once it is gone nothing listens there, and
        // the failure arrives later, through the pump.
        gone.reset();
        run("reports = {}");
        call("s_connect", "{listener = function(t) reports[#reports + 1] = t end, host = '127.0.0.1', port = "
                              + std::to_string(port) + "}");
        ASSERT_TRUE(pumpUntil([&] { return reportCount() == "1"; })) << "nothing listening";
        EXPECT_EQ("onConnectError", evaluate("reports[1].cmd"));
    }

    GameServerPeer peer;
    run("reports = {}");
    connect(peer, ", L = 1");
    ASSERT_TRUE(pumpUntil([&] { return joined(); }));
    peer.send(0, 1005, V::object({{"dr", V::number(2, 0)}}));
    // The peer sends a message and then closes the connection at once. Together they must make one
    // report and not two.
    peer.closeClient();
    ASSERT_TRUE(pumpUntil([&] { return reportCount() == "1"; }));
    // Pumps on for a moment, since a second report could still be on its way when the first one is
    // counted.
    pumpAWhile(GSClient::getClient()->getGameServerClient());
    EXPECT_EQ("1 onConnectLost 0", evaluate("#reports .. ' ' .. reports[1].cmd .. ' ' .. #reports[1].obj"));
}

TEST_F(GSClientTest, TheSettingsGiveTheHostAndTokenThatTheScriptLeavesOut)
{
    GameServerPeer peer;
    // The script below gives neither host nor UV, so both have to come from these settings.
    GSClient::setDefaultServer("127.0.0.1", "setting-token");
    call("s_connect", "{listener = function(t) end, port = " + std::to_string(peer.port()) + ", roomName = 'r'}");
    ASSERT_TRUE(pumpUntil([&] { return joined(); }));
    EXPECT_EQ("setting-token", peer.messages()[1].parameters().get("p")->get("UV")->text);

    GSClient::setDefaultServer("127.0.0.1", "");
    call("s_connect", "{listener = function(t) end, port = " + std::to_string(peer.port()) + ", roomName = 'r'}");
    // The first connection left 3 messages on the same peer, so the second login is the fifth, at
    // index 4. An empty token is still sent, as an empty text.
    ASSERT_TRUE(pumpUntil([&] { return peer.messages().size() >= 5; }));
    EXPECT_EQ("", peer.messages()[4].parameters().get("p")->get("UV")->text);
    // The settings are static and outlive the test, so they are emptied for the tests that follow.
    GSClient::setDefaultServer("", "");
}

TEST_F(GSClientTest, AConnectWithoutListenerDoesNothing)
{
    GameServerPeer peer;
    call("s_connect", "{host = '127.0.0.1', port = " + std::to_string(peer.port()) + "}");
    // False after 0.2 s means that no event came; the peer's count confirms that no connection was
    // even tried.
    EXPECT_FALSE(GSClient::getClient()->getGameServerClient().waitForEvents(0.2));
    EXPECT_EQ(0, peer.connectionCount());
}

TEST_F(GSClientTest, ConversionsKeepOnlyTheKindsTheyKnow)
{
    KTLuaValueDict script;
    script["f"] = KTLuaValue::floatValue(-2.7f);
    script["t"] = KTLuaValue::booleanValue(true);
    script["s"] = KTLuaValue::stringValue("x");
    script["d"] = KTLuaValue::dictValue({});
    const GSObject object = GSClient::toGSObject(script);
    // The keys come back in sorted order and without the inner table d. The fraction is cut
    // towards zero, so -2.7 gives -2 and not -3, and a bool turns into the int 1.
    EXPECT_EQ((std::vector<std::string>{"f", "s", "t"}), object.getKeys());
    EXPECT_EQ(-2, object.get("f")->asInt());
    EXPECT_EQ(GSType::Int, object.get("t")->type());
    EXPECT_EQ(1, object.get("t")->asInt());

    GSObject server;
    server.put("long", GSValue::longValue(INT64_C(0x100000005)));
    server.put("double", GSValue::doubleValue(3.9));
    server.put("bytes", GSValue::byteArray("ab"));
    server.put("ints", GSValue::integerArray(GSType::IntArray, {1}));
    // An array inside an array is dropped, so the bool moves up to the front and the result has
    // one element.
    GSArray nested;
    nested.add(GSValue::array(GSArray()));
    nested.add(GSValue::boolValue(true));
    server.put("array", GSValue::array(nested));
    const KTLuaValueDict table = GSClient::toLuaDict(server);
    // Of the five entries the byte array and the int array are left out. The long keeps its low 32
    // bits, 0x100000005 giving 5, and 3.9 is cut to 3.
    EXPECT_EQ(3u, table.size());
    EXPECT_EQ(5, table.at("long").asInt());
    EXPECT_EQ(3, table.at("double").asInt());
    ASSERT_EQ(1u, table.at("array").asArray().size());
    EXPECT_EQ(1, table.at("array").asArray().front().asInt());
}

} // namespace
} // namespace kite::test
