/*
 * Connects Lua scripts to the game server through a single client object. s_connect copies the
 * script's table into the fields and starts the connection; success then leads by itself from
 * onConnection to loginZone, and from onLogin to joinRoom. Script commands go out through s_send
 * as server objects. Server responses and connection failures come back through callLua, which
 * hands them to the one Lua handler given as listener. The run loop drives the client by calling
 * pump.
 */
#include "kite/game_client/GSClient.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GameServerClient.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/host/RunLoop.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kite {

namespace {

// Scripts do not choose the extension command: each s_send goes out under this name, with the
// script's own table as parameters.
constexpr const char* kExtensionCommand = "ClientCmd";

std::string s_defaultHost;
std::string s_defaultToken;
bool s_bWarnedNoToken = false;

using Arguments = ScriptArguments;

int32_t saturatedInt(int64_t value)
{
    // Values outside 32 bits stop at the limit instead of wrapping: 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// An array element of a server object, or nothing when it is left out.
std::optional<KTLuaValue> elementToLua(const GSValue& element)
{
    if (element.isNumber())
        return KTLuaValue::intValue(element.asInt());
    if (element.type() == GSType::UtfString)
        return KTLuaValue::stringValue(element.asString());
    if (element.type() == GSType::Object)
        return KTLuaValue::dictValue(GSClient::toLuaDict(*element.asObject()));
    // An array directly inside an array ends up here as well, so [1, [2], 3] reaches Lua as [1, 3]
    // and the later elements move up.
    return std::nullopt;
}

std::string describe(const GSValue& value)
{
    if (value.isNumber())
        return std::to_string(value.asLong());
    if (value.type() == GSType::UtfString)
        return value.asString();
    return "(type " + std::to_string(static_cast<int>(value.type())) + ")";
}

} // namespace

GSClient* GSClient::getClient()
{
    // Kept for the process: the run loop polls it until the end.
    static GSClient* s_pClient = new GSClient();
    return s_pClient;
}

void GSClient::setDefaultServer(const std::string& host, const std::string& token)
{
    // A client that already exists keeps its fields; the new defaults reach it with the next
    // s_connect that leaves out the host or the token.
    s_defaultHost = host;
    s_defaultToken = token;
    s_bWarnedNoToken = false;
}

GSClient::GSClient()
    : m_pClient(std::make_unique<GameServerClient>(true, this))
    , m_sHost(s_defaultHost)
    , m_sUV(s_defaultToken)
    , m_sClientIP(s_defaultHost)
{
    // Registered under this as the key, which the destructor uses to take the source out again.
    RunLoop::mainRunLoop().addInputSource(this, [this] { pump(); });
}

GSClient::~GSClient()
{
    RunLoop::mainRunLoop().removeInputSource(this);
}

void GSClient::s_connect(const KTLuaValueDict& arguments)
{
    const KTLuaValue* listener = Arguments::find(arguments, "listener");
    // Without a listener the call does nothing at all: no field changes and no error is reported.
    if (listener == nullptr)
        return;
    GSClient* self = getClient();
    self->m_nLuaHandel = Arguments::integerOf(*listener).value_or(0);
    self->m_bDebug = Arguments::integerOf(arguments, "debug") != 0;
    // Each connect sets all the fields anew, so a key left out falls back to its default or to
    // empty text and does not keep the value of the previous connection.
    self->m_sHost = Arguments::textOf(arguments, "host").value_or(s_defaultHost);
    self->m_nPort = Arguments::integerOf(arguments, "port");
    self->m_sZoneName = Arguments::textOf(arguments, "zoneName").value_or("");
    self->m_nL = Arguments::integerOf(arguments, "L");
    self->m_sUV = Arguments::textOf(arguments, "UV").value_or(s_defaultToken);
    self->m_sClientIP = Arguments::textOf(arguments, "clientIP").value_or("");
    self->m_sDevice = Arguments::textOf(arguments, "device").value_or("");
    // Stays optional because its presence matters, not just its text: it changes the login
    // parameters in loginZone and the room picked in joinRoom.
    self->m_sRoomName = Arguments::textOf(arguments, "roomName");
    // Logged once, until setDefaultServer clears the flag. The connection goes ahead with the
    // empty token.
    if (self->m_sUV.empty() && !s_bWarnedNoToken) {
        s_bWarnedNoToken = true;
        KTLog("GSClient: no client token given or set: logging in with an empty one");
    }
    self->connect();
}

void GSClient::s_send(const KTLuaValueDict& arguments)
{
    const KTLuaValue* command = Arguments::find(arguments, "cmd");
    // A missing "cmd", or one that is not a table, still sends a request, with an empty object as
    // its parameters.
    const bool isTable = command != nullptr && command->getType() == KTLuaValueTypeDict;
    getClient()->send(kExtensionCommand, isTable ? toGSObject(command->asDict()) : GSObject());
}

void GSClient::s_disconnect()
{
    getClient()->m_pClient->disconnect();
}

GSObject GSClient::toGSObject(const KTLuaValueDict& table)
{
    GSObject object;
    for (const auto& [key, value] : table) {
        // Strings are tested first, so the text "12" stays a string. Values that are neither
        // strings nor accepted by integerOf are left out without a message.
        if (value.getType() == KTLuaValueTypeString)
            object.putUtfString(key, value.asString());
        else if (std::optional<int64_t> number = Arguments::integerOf(value))
            object.putInt(key, saturatedInt(*number));
    }
    return object;
}

KTLuaValueDict GSClient::toLuaDict(const GSObject& object)
{
    KTLuaValueDict table;
    for (const auto& [key, value] : object) {
        // Arrays are handled here and not in elementToLua, so they convert as the value of a key
        // at any depth of nested objects. A value of an unsupported type leaves its key out of the
        // table.
        if (value.type() == GSType::Array) {
            KTLuaValueArray elements;
            for (const GSValue& element : *value.asArray()) {
                if (std::optional<KTLuaValue> converted = elementToLua(element))
                    elements.push_back(std::move(*converted));
            }
            table[key] = KTLuaValue::arrayValue(elements);
        } else if (std::optional<KTLuaValue> converted = elementToLua(value)) {
            table[key] = std::move(*converted);
        }
    }
    return table;
}

void GSClient::pump()
{
    m_pClient->pumpEvents();
}

void GSClient::connect()
{
    m_pClient->setDebug(m_bDebug);
    // A connect refused at once is reported through the same path as a later failure, so the
    // script's handler can run before s_connect returns.
    if (!m_pClient->connect(m_sHost, m_nPort))
        onConnection(false, "the host or port is not valid");
}

void GSClient::loginZone()
{
    GSObject parameters;
    parameters.putUtfString("UV", m_sUV);
    // These two values are sent only when the script named no room; the same test selects the room
    // in joinRoom.
    if (!m_sRoomName) {
        parameters.putInt("L", saturatedInt(m_nL));
        parameters.putUtfString("IP", m_sClientIP);
    }
    parameters.putUtfString("device", m_sDevice);
    m_pClient->sendLogin("", "", m_sZoneName, &parameters);
}

void GSClient::joinRoom()
{
    // Without a named room, an L of 3 joins "line3". The number is clamped as in loginZone, so
    // both steps give the server the same value.
    m_pClient->sendJoinRoom(m_sRoomName ? *m_sRoomName : "line" + std::to_string(saturatedInt(m_nL)));
}

void GSClient::send(const std::string& command, const GSObject& parameters)
{
    // The request is addressed to the room joined last, so it depends on joinRoom having succeeded
    // before.
    m_pClient->sendExtensionRequest(command, parameters, m_pClient->getLastJoinedRoomId());
}

void GSClient::trace(const std::string& text) const
{
    if (m_bDebug)
        KTLog("%s\n\n", text.c_str());
}

void GSClient::callLua(const std::string& name, const KTLuaValueDict& parameters) const
{
    KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    // With no engine, or a handler id of 0, the report is dropped and not queued.
    if (engine == nullptr || m_nLuaHandel == 0)
        return;
    KTLuaValueDict report;
    // The handler gets one table, { cmd = name, obj = parameters }. The client's own reports and
    // the server's commands share it and are told apart only by cmd.
    report["cmd"] = KTLuaValue::stringValue(name);
    report["obj"] = KTLuaValue::dictValue(parameters);
    engine->executeBridgeFunction(static_cast<int>(m_nLuaHandel), report);
}

void GSClient::onConnection(bool success, const std::string& errorMessage)
{
    // Success is not reported to the scripts, it just moves on to the login; failure is what they
    // hear about.
    if (success) {
        trace("You are now connected to the game server");
        loginZone();
        return;
    }
    callLua("onConnectError", {});
    trace("Connection error: " + errorMessage + ".");
}

void GSClient::onConnectionLost(const GSObject& parameters)
{
    // Logged whether or not debug is on, unlike the trace below.
    for (const auto& [key, value] : parameters)
        KTLog("onConnectionLost:%s: %s : %s", key.c_str(), describe(value).c_str(),
              m_pClient->getCurrentZone().c_str());
    callLua("onConnectLost", {});
    trace("You have been disconnected from the game server");
}

void GSClient::onLogin(const GSObject& /*parameters*/)
{
    // The room is joined only from here, once the server has accepted the login.
    joinRoom();
}

void GSClient::onLoginError(const GSObject& /*parameters*/)
{
    callLua("onLoginError", {});
    trace("Error logging into the zone, please check logs");
}

void GSClient::onRoomJoin(const GSObject& /*parameters*/)
{
    // Leaves just a debug trace: the scripts get no report that the room has been joined.
    trace("You are now joined room ge");
}

void GSClient::onRoomJoinError(const GSObject& /*parameters*/)
{
    // Not passed on to the scripts.
}

void GSClient::onExtensionResponse(const std::string& command, const GSObject& parameters)
{
    trace("onExtensionResponse:" + command);
    // The server's command name becomes cmd unchanged, so a server command called "onConnectLost"
    // would look to the script like the client's own report.
    callLua(command, toLuaDict(parameters));
}

void GSClient::onError(const std::string& /*message*/)
{
    // The client has logged it; the scripts learn nothing more on iOS either.
}

} // namespace kite
