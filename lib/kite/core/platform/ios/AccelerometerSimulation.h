#pragma once
// The platform accelerometer on this machine: samples arrive as UDP
// datagrams "<sender>,<timestamp>,<x>,<y>,<z>" (seconds and g) on port
// 10552. The port takes input from anyone who can reach it and nothing
// authenticates them, so it is closed unless the settings open it, and it
// listens on the loopback address unless the settings name another.
//
// A receiving thread reads the socket; every sample reaches the delegate on
// the main thread through the main run loop. A datagram whose fields are not
// five, with four finite numbers after the sender, is refused with a log line.
// A browser page has neither the socket nor the thread: it stays off there.

#include "kite/host/Accelerometer.h"

#include <atomic>
#include <string>
#include <thread>

namespace kite {

class AccelerometerSimulation : public Accelerometer
{
public:
    struct Settings
    {
        /// Off: no socket, no thread.
        bool enabled = false;
        /// IPv4 address to listen on.
        std::string address = "127.0.0.1";
        /// 0 picks a free port (tests); getPort tells which.
        int port = 10552;
    };

    /// The settings the shared instance is made with (main thread, before
    /// its first use).
    static void configure(const Settings& settings);
    /// The shared instance, made on first use with the configured settings.
    static AccelerometerSimulation* getAccelerometer();
    /// Stops the receiving thread and deletes the shared instance.
    static void destroy();

    ~AccelerometerSimulation() override;

    /// Whether the socket is open and the thread runs.
    bool isListening() const { return m_nSocket >= 0; }
    /// The port listened on, or 0.
    int getPort() const { return m_nPort; }

    /// One datagram's text: parses it and hands the sample to the delegate
    /// (main thread). False, with a log line, when it is refused.
    bool processNotification(const std::string& text);

private:
    AccelerometerSimulation() = default;

    bool initialize(const Settings& settings);
    void threadLoop();

    Acceleration m_accObject;
    int m_nSocket = -1;
    int m_nPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_bIsExiting{false};
};

} // namespace kite
