#pragma once
// How much a peer may make the client hold: the largest HTTP response body
// (after content decoding) and the largest WebSocket message (after
// permessage-deflate). A compressed body of a few megabytes can inflate to
// gigabytes, so the limit applies to the bytes kept, as they arrive. The
// game's settings may change the defaults; tests set small ones. Set on
// the main thread; a transfer takes the value when it starts.

#include <atomic>
#include <cstddef>

namespace kite {

class KTNetworkLimits
{
public:
    static constexpr size_t kDefaultMaxHTTPBodySize = 64 * 1024 * 1024;
    static constexpr size_t kDefaultMaxWebSocketMessageSize = 16 * 1024 * 1024;

    static KTNetworkLimits* sharedLimits();

    /// An HTTP request whose body grows past this fails (error event).
    void setMaxHTTPBodySize(size_t bytes) { m_maxHTTPBodySize = bytes; }
    size_t getMaxHTTPBodySize() const { return m_maxHTTPBodySize; }
    /// A WebSocket message that grows past this closes the connection with
    /// status 1009 (message too big).
    void setMaxWebSocketMessageSize(size_t bytes) { m_maxWebSocketMessageSize = bytes; }
    size_t getMaxWebSocketMessageSize() const { return m_maxWebSocketMessageSize; }

private:
    KTNetworkLimits() = default;

    std::atomic<size_t> m_maxHTTPBodySize{kDefaultMaxHTTPBodySize};
    std::atomic<size_t> m_maxWebSocketMessageSize{kDefaultMaxWebSocketMessageSize};
};

} // namespace kite
