/*
 * Speaks the client side of a request and answer protocol: it opens a connection with a handshake
 * as its first packet, encodes calls into messages, and turns queued events into delegate calls.
 * Requests go out through sendMessage, which applies the compression threshold and the size limit;
 * answers come back through pumpEvents, handleEvent and handleMessage. The handshake answer sets
 * the token, threshold and size limit that later sends use, so login belongs after it. Handlers
 * close the connection or store new state before they call the delegate, since the delegate may
 * call back into the client.
 */
#include "kite/game_client/GameServerClient.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/crypto/KTCrypto.h"
#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GSPacketReader.h"
#include "kite/game_client/GameServerClientDelegate.h"
#include "kite/game_client/GameServerConnection.h"
#include "kite/host/Device.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace kite {

namespace {

// The system actions this client speaks.
constexpr int16_t kHandshakeAction = 0;
constexpr int16_t kLoginAction = 1;
constexpr int16_t kJoinRoomAction = 4;
constexpr int16_t kExtensionAction = 13;
// Only received: handleSystemMessage matches it, and no request here is written with it.
constexpr int kClientDisconnectionAction = 1005;

// A missing key, a value of another type and a null object all give the fallback. The result is a
// reference into message or to fallback, so it must not outlive either.
const GSObject& objectOr(const GSObject& message, const char* key, const GSObject& fallback)
{
    const GSValue* value = message.get(key);
    const GSObject* object = value != nullptr && value->type() == GSType::Object ? value->asObject() : nullptr;
    return object != nullptr ? *object : fallback;
}

const GSObject kEmptyObject;

} // namespace

GameServerClient::GameServerClient(bool debug, GameServerClientDelegate* delegate)
    : m_pDelegate(delegate)
    , m_bDebug(debug)
{
}

GameServerClient::~GameServerClient() = default;

bool GameServerClient::connect(const std::string& host, int64_t port)
{
    // The old connection goes before the arguments are checked, so a refused connect also ends it.
    // Clearing the pending flag keeps a loss of the old connection from being reported against the
    // new one.
    closeConnection();
    m_bLostPending = false;
    if (host.empty() || port < 0 || port > 65535) {
        // The host may be a setting: never logged.
        KTLog("game server: refused to connect: %s", host.empty() ? "no host" : "a port outside 0..65535");
        return false;
    }
    // Must come before maxIncomingSize() below, which would otherwise carry over the limit of the
    // previous server.
    resetSession();
    GSObject handshake;
    handshake.putUtfString("api", kApiVersion);
    handshake.putUtfString("cl", "IOS version: " + Device::currentDevice().getSystemVersion());
    GSBytes body;
    GSCodec::writeMessage(GSCodec::kSystemController, kHandshakeAction, handshake, body);
    GSBytes packet;
    GSCodec::appendPacket(body.data(), body.size(), false, packet);
    // The handshake travels as the greeting, so it precedes whatever is written later. True from
    // here means only that the attempt began; the outcome arrives through pumpEvents as
    // onConnection.
    m_pConnection = GameServerConnection::open(host, port, std::move(packet), maxIncomingSize());
    if (m_bDebug)
        KTLog("game server: connecting");
    return true;
}

// Only sets a flag for the next pump, so the delegate is not entered from inside this call. With
// no connection it does nothing, so a second call adds no second lost event.
void GameServerClient::disconnect()
{
    if (m_pConnection == nullptr)
        return;
    closeConnection();
    m_bLostPending = true;
}

bool GameServerClient::isConnected() const
{
    return m_pConnection != nullptr && m_bHandshakeDone;
}

// Run by connect, not by closeConnection: the last room, zone and limits stay readable after a
// loss until the next attempt.
void GameServerClient::resetSession()
{
    m_bHandshakeDone = false;
    m_sSessionToken.clear();
    m_nCompressionThreshold = kInitialCompressionThreshold;
    m_nMaxMessageSize = kInitialMaxMessageSize;
    m_nLastJoinedRoomId = kNoRoom;
    m_sCurrentZone.clear();
}

size_t GameServerClient::maxIncomingSize() const
{
    // The server's own limit, under a ceiling: a hostile handshake cannot
    // lift it to gigabytes, and a missing or broken one leaves the ceiling.
    if (m_nMaxMessageSize <= 0)
        return GSPacketReader::kDefaultMaxBodySize;
    return std::min(static_cast<size_t>(m_nMaxMessageSize), GSPacketReader::kDefaultMaxBodySize);
}

void GameServerClient::closeConnection()
{
    m_pConnection.reset();
    m_bHandshakeDone = false;
}

std::string GameServerClient::loginPassword(const std::string& token, const std::string& password)
{
    if (password.empty())
        return "";
    // The token comes first; the digest depends on this order.
    const std::string text = token + password;
    unsigned char digest[extra::KTCrypto::kMD5Length];
    extra::KTCrypto::computeMD5(text.data(), static_cast<int>(text.size()), digest);
    return extra::KTCrypto::bin2hex(digest);
}

bool GameServerClient::sendLogin(const std::string& userName, const std::string& password,
                                 const std::string& zoneName, const GSObject* parameters)
{
    GSObject request;
    request.putUtfString("zn", zoneName);
    request.putUtfString("un", userName);
    // Uses the token handleHandshake stored; resetSession leaves it empty until then.
    request.putUtfString("pw", loginPassword(m_sSessionToken, password));
    if (parameters != nullptr)
        request.put("p", GSValue::object(*parameters));
    return sendMessage(GSCodec::kSystemController, kLoginAction, request);
}

bool GameServerClient::sendJoinRoom(const std::string& roomName)
{
    GSObject request;
    request.putUtfString("n", roomName);
    return sendMessage(GSCodec::kSystemController, kJoinRoomAction, request);
}

bool GameServerClient::sendExtensionRequest(const std::string& command, const GSObject& parameters, int32_t roomId)
{
    GSObject request;
    request.putUtfString("c", command);
    request.putInt("r", roomId);
    request.put("p", GSValue::object(parameters));
    return sendMessage(GSCodec::kExtensionController, kExtensionAction, request);
}

// Calls onError at once: a failed send reaches the delegate before the send method returns false,
// not at the next pump.
void GameServerClient::fail(const std::string& message)
{
    KTLog("game server: %s", message.c_str());
    m_pDelegate->onError(message);
}

bool GameServerClient::sendMessage(uint8_t controller, int16_t action, const GSObject& parameters)
{
    if (m_pConnection == nullptr) {
        fail("not connected: the request is not sent");
        return false;
    }
    GSBytes body;
    try {
        GSCodec::writeMessage(controller, action, parameters, body);
    } catch (const GSCodecError& error) {
        fail(std::string("the request cannot be written: ") + error.what());
        return false;
    }
    // The threshold is compared with the plain body and the size limit with what is left after
    // deflating. With the initial values 2000000 and 10000, a body of 12000 bytes stays
    // uncompressed and is refused; if the server sets the threshold to 1024, the same body is
    // deflated first and passes when it shrinks to 10000 or less.
    const bool compressed = body.size() > static_cast<size_t>(m_nCompressionThreshold);
    if (compressed)
        body = GSCodec::deflate(body.data(), body.size());
    if (body.size() > static_cast<size_t>(m_nMaxMessageSize)) {
        fail("a message of " + std::to_string(body.size()) + " bytes is over the maximum message size of "
             + std::to_string(m_nMaxMessageSize) + " bytes: not sent");
        return false;
    }
    GSBytes packet;
    packet.reserve(body.size() + 5);
    GSCodec::appendPacket(body.data(), body.size(), compressed, packet);
    // Queues the packet only, so true does not mean that the server has received it.
    m_pConnection->write(packet);
    if (m_bDebug)
        KTLog("game server: sent controller %d action %d, %zu bytes", controller, action, packet.size());
    return true;
}

bool GameServerClient::waitForEvents(double timeoutSeconds)
{
    // After disconnect there is no connection to wait on, yet the lost event is ready to pump.
    if (m_bLostPending)
        return true;
    return m_pConnection != nullptr && m_pConnection->waitForEvents(timeoutSeconds);
}

void GameServerClient::pumpEvents()
{
    if (m_bLostPending) {
        // Cleared before the call, so that a disconnect made inside the callback can set it again.
        m_bLostPending = false;
        m_pDelegate->onConnectionLost(kEmptyObject);
    }
    // Read after the callback above, which may have connected anew. The copy keeps the old
    // connection alive during the loop, so the comparison below cannot mistake a new object at the
    // same address for it.
    const std::shared_ptr<GameServerConnection> connection = m_pConnection;
    if (connection == nullptr)
        return;
    std::deque<GameServerEvent> events = connection->takeEvents();
    // A delegate call may close or replace the connection: what is left of
    // the old one's events goes with it.
    for (GameServerEvent& event : events) {
        if (m_pConnection != connection)
            return;
        handleEvent(event);
    }
}

void GameServerClient::handleEvent(GameServerEvent& event)
{
    switch (event.kind) {
    case GameServerEvent::kConnectFailed:
        closeConnection();
        m_pDelegate->onConnection(false, event.text);
        break;
    case GameServerEvent::kLost:
        if (m_bDebug)
            KTLog("game server: connection lost: %s", event.text.c_str());
        closeConnection();
        m_pDelegate->onConnectionLost(kEmptyObject);
        break;
    case GameServerEvent::kMessage:
        handleMessage(event.message);
        break;
    case GameServerEvent::kOverLimit:
        // The delegate sees the error first and the loss second, with the connection already
        // closed in both calls.
        closeConnection();
        fail(event.text);
        m_pDelegate->onConnectionLost(kEmptyObject);
        break;
    }
}

void GameServerClient::handleMessage(const GSObject& message)
{
    // No null check is needed: GameServerReceiver drops messages that lack a numeric "c" or "a"
    // before they become events.
    const int controller = message.get("c")->asInt();
    const int action = message.get("a")->asInt();
    const GSObject& parameters = objectOr(message, "p", kEmptyObject);
    if (m_bDebug)
        KTLog("game server: received controller %d action %d", controller, action);
    if (controller == GSCodec::kSystemController) {
        handleSystemMessage(action, parameters);
        return;
    }
    // Extension messages nest "c" and "p" twice: in {c: 1, p: {c: "move", p: {...}}} the outer "c"
    // is the controller and the inner one the command, whose own "p" goes to the delegate.
    const GSValue* command = parameters.get("c");
    m_pDelegate->onExtensionResponse(command != nullptr ? command->asString() : std::string(),
                                     objectOr(parameters, "p", kEmptyObject));
}

void GameServerClient::handleSystemMessage(int action, const GSObject& parameters)
{
    switch (action) {
    case kHandshakeAction:
        handleHandshake(parameters);
        break;
    case kLoginAction:
        if (parameters.containsKey("ec")) {
            m_pDelegate->onLoginError(parameters);
            break;
        }
        // The zone is the one the server names, not the one requested, and is stored first so that
        // getCurrentZone() is right inside onLogin.
        if (const GSValue* zone = parameters.get("zn"))
            m_sCurrentZone = zone->asString();
        m_pDelegate->onLogin(parameters);
        break;
    case kJoinRoomAction: {
        // The room's data is an array whose first element is the room id. Without it the join
        // counts as failed, and the id of the last joined room stays.
        const GSValue* room = parameters.get("r");
        const GSArray* data = room != nullptr ? room->asArray() : nullptr;
        if (parameters.containsKey("ec") || data == nullptr || data->size() == 0) {
            m_pDelegate->onRoomJoinError(parameters);
            break;
        }
        m_nLastJoinedRoomId = data->at(0).asInt();
        m_pDelegate->onRoomJoin(parameters);
        break;
    }
    case kClientDisconnectionAction:
        // Closing here makes pumpEvents drop the events behind this one, so the socket's own end
        // does not report a second loss.
        closeConnection();
        m_pDelegate->onConnectionLost(parameters);
        break;
    default:
        break; // system messages this client has no use for
    }
}

void GameServerClient::handleHandshake(const GSObject& parameters)
{
    const GSValue* threshold = parameters.get("ct");
    const GSValue* maxSize = parameters.get("ms");
    std::string refusal;
    // The checks come before any value is stored, so a refused handshake changes no limits. A
    // threshold of 100 is refused and 101 accepted; an absent one keeps the initial value.
    if (parameters.containsKey("ec"))
        refusal = "the server refused the handshake";
    else if (threshold != nullptr && threshold->asInt() <= kMinCompressionThreshold)
        refusal = "the server's compression threshold " + std::to_string(threshold->asInt()) + " is too small";
    if (!refusal.empty()) {
        closeConnection();
        m_pDelegate->onConnection(false, refusal);
        return;
    }
    if (const GSValue* token = parameters.get("tk"))
        m_sSessionToken = token->asString();
    if (threshold != nullptr)
        m_nCompressionThreshold = threshold->asInt();
    if (maxSize != nullptr)
        m_nMaxMessageSize = maxSize->asInt();
    // The pump handles an event only while its connection is the current one, so the pointer is
    // set here. The receiver applies the new limit from its next read.
    m_pConnection->setMaxIncomingSize(maxIncomingSize());
    m_bHandshakeDone = true;
    m_pDelegate->onConnection(true, "");
}

} // namespace kite
