/*
 * Feeds the accelerometer delegate from text datagrams received on a UDP socket. The shared
 * instance opens the socket and starts a thread when it is created; the thread only receives text
 * and posts it to the main run loop, and parsing and delivery happen there in processNotification.
 * Only the exit flag is written by one thread while the other may read it; the socket is set
 * before the thread starts and closed after it has ended.
 */
#include "kite/core/platform/ios/AccelerometerSimulation.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/RunLoop.h"
#include "kite/host/Thread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kite {

namespace {

constexpr size_t kDatagramBuffer = 1024;
constexpr size_t kFieldCount = 5;
// How often the receiving thread looks at the exit flag (milliseconds).
constexpr int kPollMilliseconds = 100;

AccelerometerSimulation::Settings s_settings;
std::unique_ptr<AccelerometerSimulation> s_pShared;

// Empty fields are kept, so "a,,b" gives three fields and an empty text gives one. For the last
// field find returns npos, and substr cuts the oversized length to the end of the text.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// The whole field (blanks around it allowed) as a finite number.
bool parseFinite(const std::string& field, double& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    // Refuses an empty field (nothing converted), a number out of range such as 1e999, and the
    // words "nan" and "inf", which strtod accepts.
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    return *end == '\0';
}

} // namespace

void AccelerometerSimulation::configure(const Settings& settings)
{
    s_settings = settings;
}

// An instance whose initialize failed is kept as well: it stays silent, and opening is not tried
// again until destroy has run.
AccelerometerSimulation* AccelerometerSimulation::getAccelerometer()
{
    if (s_pShared == nullptr) {
        s_pShared.reset(new AccelerometerSimulation());
        s_pShared->initialize(s_settings);
    }
    return s_pShared.get();
}

void AccelerometerSimulation::destroy()
{
    s_pShared.reset();
}

AccelerometerSimulation::~AccelerometerSimulation()
{
    // The order matters: the flag ends the loop, the join waits for at most about one poll
    // interval, and only then is the descriptor closed, so the thread never polls a closed one.
    m_bIsExiting = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_nSocket >= 0)
        close(m_nSocket);
}

bool AccelerometerSimulation::initialize(const Settings& settings)
{
    if (!settings.enabled)
        return false;
    // A page opens no UDP socket, and has no thread to wait on one.
    if (!Thread::canStartThreads()) {
        KTLog("AccelerometerSimulation: a browser page cannot receive samples; the accelerometer stays off");
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(settings.port));
    if (inet_pton(AF_INET, settings.address.c_str(), &address.sin_addr) != 1) {
        KTLog("AccelerometerSimulation: \"%s\" is not an IPv4 address", settings.address.c_str());
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        KTLog("AccelerometerSimulation: socket failed: %s", strerror(errno));
        return false;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        KTLog("AccelerometerSimulation: cannot listen on %s:%d: %s", settings.address.c_str(),
              settings.port, strerror(errno));
        close(fd);
        return false;
    }
    // Reads the bound address back, since with port 0 the system has chosen the port. The members
    // are set before the thread starts because threadLoop reads m_nSocket.
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_nSocket = fd;
    m_nPort = ntohs(address.sin_port);
    m_thread = std::thread([this] { threadLoop(); });
    return true;
}

void AccelerometerSimulation::threadLoop()
{
    char buffer[kDatagramBuffer];
    while (!m_bIsExiting) {
        pollfd waiting{m_nSocket, POLLIN, 0};
        if (poll(&waiting, 1, kPollMilliseconds) <= 0)
            continue;
        // One byte stays free for the terminator.
        const ssize_t received = recv(m_nSocket, buffer, sizeof(buffer) - 1, 0);
        if (received <= 0)
            continue;
        buffer[received] = '\0';
        // The string ends at the first zero byte. It is copied into the closure, as the buffer is
        // reused for the next datagram.
        std::string text(buffer);
        // The shared instance may be gone by the time the main thread runs this.
        RunLoop::mainRunLoop().performOnMainThread([text] {
            if (s_pShared != nullptr)
                s_pShared->processNotification(text);
        });
    }
}

bool AccelerometerSimulation::processNotification(const std::string& text)
{
    const std::vector<std::string> fields = splitFields(text);
    double values[kFieldCount - 1] = {};
    bool valid = fields.size() == kFieldCount;
    // Field 0, the sender, is not looked at: "me,2,0.1,0.2,-1" gives the values 2, 0.1, 0.2 and
    // -1. m_accObject is written only once all four have parsed, so a refused sample leaves the
    // previous one whole.
    for (size_t i = 1; valid && i < kFieldCount; ++i)
        valid = parseFinite(fields[i], values[i - 1]);
    if (!valid) {
        KTLog("AccelerometerSimulation: refused a sample that is not five fields with four finite numbers");
        return false;
    }
    m_accObject.timestamp = values[0];
    m_accObject.x = values[1];
    m_accObject.y = values[2];
    m_accObject.z = values[3];
    deliver(m_accObject);
    return true;
}

} // namespace kite
