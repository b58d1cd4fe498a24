// HTTP requests against cpp-httplib servers on 127.0.0.1 (plain, and TLS
// with a certificate authority made by the test): what goes on the wire,
// how transfers end, the events a script listener hears frame by frame,
// and the faults of a server that misbehaves.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/network/KTHTTPRequest.h"
#include "kite/network/KTHTTPRequestDelegate.h"
#include "kite/network/KTNetwork.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTTLSSettings.h"

#include "network/NetworkTestSupport.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"
#include "support/ScratchFolder.h"
#include "support/TestCertificateAuthority.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace kite::extra {
namespace {

// Runs real KTHTTPRequest transfers and checks what the server received, what the request holds
// afterwards and which events were recorded. A typical test adds its routes, starts a loopback
// server, builds a request with get() and hands it to run(), which starts it and drives frames
// until the last recorded event is a final one. Server handlers run on other threads, while events
// arrive in the frames the test runs, so a test that runs no frames hears nothing. The fixture
// shares two things between its helpers: the recording engine's call list, which has to be cleared
// between requests, and m_held, which keeps requests alive past the frame's pool drain. A URL can
// be built only after the server's start(), which picks the port.
constexpr int kListener = 7;

using PlainServer = test::LoopbackServer<httplib::Server>;

// Reads in binary mode so that zero bytes and line ends come back unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A body that never ends: a byte every pause until stop is set.
void serveEndless(PlainServer& server, std::atomic<bool>& stop, std::chrono::milliseconds pause)
{
    // The handler outlives this function's call, so pause is captured by value, and stop, captured
    // by reference, has to live as long as the server.
    server.server().Get("/endless", [&stop, pause](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&stop, pause](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(pause);
            sink.write("x", 1);
            // The flag is looked at once per pause, after the byte is written, so a handler ends
            // at most about one pause after stop is set.
            return !stop.load();
        });
    });
    server.start();
}

// Compresses the whole text in a single deflate() call, which works because the output buffer is
// sized for the worst case first.
std::string gzip(const std::string& text)
{
    z_stream stream{};
    // A window of 15 bits is the largest zlib has, and the added 16 asks for a gzip header and
    // trailer in place of the zlib ones, as Content-Encoding: gzip needs.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized by an upper bound. Without the cut, the unused zero bytes would be sent
    // after the gzip trailer.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Gives each test a fresh recording engine and puts the process-wide network settings back
// afterwards, so that a limit or CA file set by one test does not reach the next.
class KTHTTPRequestTest : public test::ObjectTest
{
protected:
    void SetUp() override
    {
        m_engine = new test::RecordingScriptEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        // The director (made on first use) sets up its pools before the
        // test's objects enter one.
        test::runFrame();
    }
    void TearDown() override
    {
        // Comes first because it still needs frames to run and reads the requests in m_held. Only
        // when the workers have dropped their references does clearing the list give up the last
        // ones.
        waitForWorkers();
        m_held.clear();
        KTTLSSettings::sharedSettings()->setExtraCAFile("");
        KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(KTNetworkLimits::kDefaultMaxHTTPBodySize);
        test::ObjectTest::TearDown();
    }

    /// The event names the listener heard, in order.
    std::vector<std::string> events() const
    {
        std::vector<std::string> names;
        // The recorded texts start with the key "name" followed by its value, so index 1 is the
        // event's name: {"name", "completed", "request"} gives "completed".
        for (const auto& call : m_engine->callsNamed("executeTableEvent"))
            names.push_back(call.texts.at(1));
        return names;
    }
    // Judges by the last event alone: an empty record or a trailing "inprogress" means still
    // running, and any other name counts as the end. A record left over from an earlier request
    // would therefore look like an end at once.
    bool ended() const
    {
        const auto names = events();
        return !names.empty() && names.back() != "inprogress";
    }
    /// Starts a request with the listener and runs frames until it ends.
    KTHTTPRequest* run(KTHTTPRequest* request)
    {
        // Without this, the final event of the previous request would satisfy ended() before the
        // new one had run a single frame.
        m_engine->clear();
        // A created request belongs to the autorelease pool, which each frame drains. The extra
        // reference goes to m_held, so the returned pointer stays valid until TearDown.
        request->retain();
        m_held.emplace_back(request);
        request->start();
        EXPECT_TRUE(test::runFramesUntil([this] { return ended(); })) << "the request did not end";
        return request;
    }
    // The result is autoreleased: retain it or start it before the next frame, or it is gone.
    // Nothing is sent yet, so a test can still configure it.
    KTHTTPRequest* get(const std::string& url, int method = kKTHTTPRequestMethodGET)
    {
        return KTHTTPRequest::createWithUrl(kListener, url.c_str(), method);
    }
    /// Runs frames until the started requests' workers have let go of them.
    void waitForWorkers()
    {
        // One reference is m_held's own, so a count above 1 means someone else, such as the
        // worker, still holds the request.
        EXPECT_TRUE(test::runFramesUntil([this] {
            for (const auto& request : m_held)
                if (request->retainCount() > 1)
                    return false;
            return true;
        }));
    }

    // Requests are reference counted, so the smart pointer has to give back one reference instead
    // of deleting the object.
    struct Releaser {
        void operator()(KTHTTPRequest* request) const { request->release(); }
    };

    test::RecordingScriptEngine* m_engine = nullptr;
    // Each entry owns exactly one reference, taken by a retain() just before it is added.
    std::vector<std::unique_ptr<KTHTTPRequest, Releaser>> m_held;
};

TEST_F(KTHTTPRequestTest, BodiesOfPOSTRequests)
{
    PlainServer server;
    // The handler writes body on a server thread while the test reads it on its own.
    std::mutex mutex;
    std::string body;
    server.server().Post("/echo", [&](const httplib::Request& request, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex);
        body = request.body;
    });
    server.start();

    struct Case {
        const char* what;
        std::function<void(KTHTTPRequest*)> configure;
        std::string expected;
    };
    // The expected strings show the encoding: every pair ends in '&', the last one too. In
    // "a%20b=x%26y~&" the space becomes %20 rather than '+', the '&' inside the value becomes %26
    // so that it does not split the pair, and '~' stays as it is.
    const Case cases[] = {
        {"no values", [](KTHTTPRequest*) {}, ""},
        {"values in key order",
         [](KTHTTPRequest* r) {
             // Added as b, then a, but expected as "a=1&b=2&": the order comes from the keys, not
             // from the calls.
             r->addPOSTValue("b", "2");
             r->addPOSTValue("a", "1");
         },
         "a=1&b=2&"},
        {"escaped", [](KTHTTPRequest* r) { r->addPOSTValue("a b", "x&y~"); }, "a%20b=x%26y~&"},
        {"repeated key", [](KTHTTPRequest* r) {
             // The second value for a key takes the place of the first, so "k=1" is not sent at
             // all.
             r->addPOSTValue("k", "1");
             r->addPOSTValue("k", "2");
         },
         "k=2&"},
        {"raw data with a zero byte", [](KTHTTPRequest* r) { r->setPOSTData("a\0b", 3); }, std::string("a\0b", 3)},
        {"raw data clears values",
         [](KTHTTPRequest* r) {
             // Values and raw data exclude each other and the later call wins. Here the raw data
             // drops k=v, and the next case has the reverse order.
             r->addPOSTValue("k", "v");
             r->setPOSTData("raw");
         },
         "raw"},
        {"values replace raw data",
         [](KTHTTPRequest* r) {
             r->setPOSTData("raw");
             r->addPOSTValue("k", "v");
         },
         "k=v&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine->clear();
        // A marker no case expects. It tells a request that reached the handler with an empty
        // body, as in the first case, from one that did not reach it.
        body = "<none>";
        KTHTTPRequest* request = get(server.url("/echo"), kKTHTTPRequestMethodPOST);
        c.configure(request);
        run(request);
        EXPECT_EQ(events().back(), "completed");
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(body, c.expected);
    }
}

TEST_F(KTHTTPRequestTest, EndsOfTransfers)
{
    // Declared before the server: its handler may still be sleeping when the
    // test ends, and the server's destructor waits for its handlers.
    std::atomic<bool> stop{false};
    PlainServer server;
    // Sleeps up to 300 times 10 ms, about 3 seconds, which is well past the one-second timeout of
    // the request that asks for it. Setting stop cuts the wait short.
    server.server().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        for (int i = 0; i < 300 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.set_content("late", "text/plain");
    });
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Kite", "yes");
        response.set_content("fine", "text/plain");
    });
    server.start();

    // No route matches, so the server itself answers 404. The transfer worked, which is why the
    // error code stays 0 and only the status code tells.
    KTHTTPRequest* missing = run(get(server.url("/missing")));
    EXPECT_EQ(events().back(), "completed") << "an HTTP error status is no failure";
    EXPECT_EQ(missing->getResponseStatusCode(), 404);
    EXPECT_EQ(missing->getErrorCode(), 0);
    EXPECT_EQ(missing->getErrorMessage(), "");

    m_engine->clear();
    KTHTTPRequest* ok = get(server.url("/ok"));
    EXPECT_EQ(ok->getRequestUrl(), "") << "the creation URL is not stored";
    // getRequestUrl() gives back only what was set through this call, and an empty string before
    // it, although the request goes to its creation URL either way.
    ok->setRequestUrl(server.url("/ok").c_str());
    EXPECT_EQ(ok->getRequestUrl(), server.url("/ok"));
    run(ok);
    EXPECT_EQ(ok->getState(), kKTHTTPRequestStateCompleted);
    EXPECT_EQ(ok->getResponseString(), "fine");
    EXPECT_NE(ok->getResponseHeadersString().find("X-Kite: yes\r\n"), std::string::npos);
    // rfind() with position 0 can match only at the start, so this checks a prefix: the header
    // text begins with the status line.
    EXPECT_EQ(ok->getResponseHeadersString().rfind("HTTP/1.1 200", 0), 0u);

    m_engine->clear();
    KTHTTPRequest* stalled = get(server.url("/stall"));
    stalled->setTimeout(1);
    run(stalled);
    // Lets the sleeping handler return now, so that the server's destructor does not sit out the
    // rest of the 3 seconds.
    stop = true;
    EXPECT_EQ(events().back(), "failed");
    // Error codes are libcurl's own numbers: 28 is a timeout, and 7 further down is a failed
    // connection.
    EXPECT_EQ(stalled->getErrorCode(), 28);
    EXPECT_FALSE(stalled->getErrorMessage().empty());

    m_engine->clear();
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused at once and no timeout is needed.
    run(get("http://127.0.0.1:1/refused"));
    EXPECT_EQ(events().back(), "failed");
    EXPECT_EQ(m_held.back()->getErrorCode(), 7);
}

TEST_F(KTHTTPRequestTest, TLSTrustsTheAddedCAOnly)
{
    test::TestCertificateAuthority authority;
    // The server presents a certificate issued by the test's own authority, which no system store
    // knows. That makes the first request fail and leaves the added CA file as the only difference
    // to the second.
    test::LoopbackServer<httplib::SSLServer> server(authority.serverCertificateFile().c_str(),
                                                     authority.serverKeyFile().c_str());
    server.server().Get("/secure", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    server.start();

    KTHTTPRequest* untrusted = run(get(server.url("/secure", "https")));
    EXPECT_EQ(events().back(), "failed");
    EXPECT_EQ(untrusted->getErrorCode(), 60) << "peer verification";

    m_engine->clear();
    // The setting is shared by the whole process and applies to the request made after it.
    // TearDown empties it again.
    KTTLSSettings::sharedSettings()->setExtraCAFile(authority.caFile());
    KTHTTPRequest* trusted = run(get(server.url("/secure", "https")));
    EXPECT_EQ(events().back(), "completed");
    EXPECT_EQ(trusted->getResponseString(), "secret");
}

TEST_F(KTHTTPRequestTest, ProgressEveryFrameThenOneFinalEvent)
{
    PlainServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // Four bytes at 30 ms each take about 120 ms, while frames are some 2 ms apart, so many
        // frames pass without new data and still have to report progress.
        response.set_content_provider(4, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            sink.write(&"abcd"[offset], 1); // one byte a call
            return true;
        });
    });
    server.start();

    KTHTTPRequest* request = get(server.url("/slow"));
    request->retain();
    m_held.emplace_back(request);
    // Started by hand instead of through run(), because the frames have to be counted one by one.
    request->start();
    int frames = 0;
    // ended() is checked before each frame, so the count includes the frame that delivered the
    // final event and stops there. With 5000 frames of at least 2 ms, the wait is bounded at 10
    // seconds or somewhat more.
    for (; frames < 5000 && !ended(); ++frames) {
        test::runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(ended());
    // These frames are left out of the count on purpose: an event sent after the final one would
    // make the record longer than frames.
    for (int i = 0; i < 5; ++i)
        test::runFrame();
    const auto names = events();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(static_cast<int>(names.size()), frames) << "one event per frame, none after the last";
    for (size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_EQ(names[i], "inprogress");
    EXPECT_EQ(names.back(), "completed");
    const auto calls = m_engine->callsNamed("executeTableEvent");
    // The last entry is the final event, so the one before it is the last progress event. The
    // check for at least two names above keeps the index in range.
    const auto& last = calls.at(calls.size() - 2);
    EXPECT_EQ(last.numbers.at(0), kListener);
    // The four byte counters show up here by key only, as their values are not texts. The final
    // event carries none of them.
    EXPECT_EQ(last.texts, (std::vector<std::string>{"name", "inprogress", "dltotal", "dlnow", "ultotal", "ulnow", "request"}));
    EXPECT_EQ(last.objects.at(0), request);
    EXPECT_EQ(calls.back().texts, (std::vector<std::string>{"name", "completed", "request"}));
    EXPECT_EQ(request->getResponseString(), "abcd");
}

TEST_F(KTHTTPRequestTest, CancelEndsOnceAndTheRequestLivesUntilItsWorkerEnds)
{
    // Declared before the server, whose destructor waits for the handler
    // that reads it.
    std::atomic<bool> stop{false};
    PlainServer server;
    serveEndless(server, stop, std::chrono::milliseconds(20));

    // This call creates the request and starts it too, so its state is already in progress without
    // a start() here.
    KTHTTPRequest* request = KTNetwork::createHTTPRequest(kListener, server.url("/endless").c_str());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getState(), kKTHTTPRequestStateInProgress);
    test::runFrame();
    test::runFrame();
    request->cancel();
    // The second call must add nothing: exactly one "cancelled" is counted below.
    request->cancel();
    // The state changes inside cancel() itself, while the event waits for the next frame.
    EXPECT_EQ(request->getState(), kKTHTTPRequestStateCancelled);
    // The script's reference is gone (pools drained each frame); the
    // worker's keeps the request until the transfer has wound down.
    test::runFrame();
    EXPECT_EQ(events().back(), "cancelled");
    for (int i = 0; i < 5; ++i)
        test::runFrame();
    stop = true;
    // Taken before the wait for the worker, so that the comparison at the end would show any event
    // arriving during the wind-down.
    const auto names = events();
    EXPECT_EQ(std::count(names.begin(), names.end(), "cancelled"), 1);
    // The handler's removal stands for the end of the request's life. The request pointer must not
    // be used from here on.
    EXPECT_TRUE(test::runFramesUntil([&] { return m_engine->count("removeScriptHandler") == 1; }))
        << "released once the worker ended";
    EXPECT_EQ(m_engine->callsNamed("removeScriptHandler").at(0).numbers.at(0), kListener);
    EXPECT_EQ(events().size(), names.size()) << "nothing after the final event";
}

TEST_F(KTHTTPRequestTest, ACancelHeardAfterTheTransferAbortedStillEndsCancelled)
{
    std::atomic<bool> stop{false};
    PlainServer server;
    serveEndless(server, stop, std::chrono::milliseconds(5));

    KTHTTPRequest* request = KTNetwork::createHTTPRequest(kListener, server.url("/endless").c_str());
    ASSERT_NE(request, nullptr);
    // The frame below drains the pool, and the loop after it reads the request until the worker is
    // done, so the test needs a reference of its own.
    request->retain();
    test::runFrame();
    request->cancel();
    // The worker aborts before the next frame looks at the request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps without running frames. That forces the order under test: the worker stores its error
    // before the main thread has delivered any final event.
    while (request->getErrorCode() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // 42 is libcurl's code for a transfer aborted by a callback. Though an error is set, the state
    // and the event must say cancelled, not failed.
    EXPECT_EQ(request->getErrorCode(), 42);
    EXPECT_EQ(request->getState(), kKTHTTPRequestStateCancelled);
    test::runFrame();
    stop = true;
    EXPECT_EQ(events().back(), "cancelled");
    // The test's own reference has to go first, or the wait below could not see the handler
    // removed.
    request->release();
    EXPECT_TRUE(test::runFramesUntil([&] { return m_engine->count("removeScriptHandler") == 1; }));
}

TEST_F(KTHTTPRequestTest, ARequestNeverStartedIsReleasedAtFrameEnd)
{
    get("http://127.0.0.1:1/never");
    // The pool still holds the request here. The drain at the end of the next frame drops that
    // last reference, and the listener is removed although no event was sent.
    EXPECT_EQ(m_engine->count("removeScriptHandler"), 0u);
    test::runFrame();
    ASSERT_EQ(m_engine->count("removeScriptHandler"), 1u);
    EXPECT_EQ(m_engine->callsNamed("removeScriptHandler").at(0).numbers.at(0), kListener);
    EXPECT_TRUE(events().empty());
}

TEST_F(KTHTTPRequestTest, DelegatesHearTheEnd)
{
    struct Delegate : KTHTTPRequestDelegate {
        std::vector<std::string> heard;
        void requestFinished(KTHTTPRequest*) override { heard.push_back("finished"); }
        void requestFailed(KTHTTPRequest*) override { heard.push_back("failed"); }
    };
    PlainServer server;
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();

    Delegate delegate;
    // The first URL is answered and the second is refused, so one pass covers both callbacks, in
    // that order.
    for (const std::string& url : {server.url("/ok"), std::string("http://127.0.0.1:1/")}) {
        KTHTTPRequest* request = KTHTTPRequest::createWithUrl(&delegate, url.c_str());
        request->retain();
        m_held.emplace_back(request);
        request->start();
        // The list grows by one call per request, so the wait looks for growth and not for a fixed
        // size.
        const size_t before = delegate.heard.size();
        EXPECT_TRUE(test::runFramesUntil([&] { return delegate.heard.size() > before; }));
    }
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"finished", "failed"}));
    EXPECT_TRUE(events().empty()) << "no script listener";
}

TEST_F(KTHTTPRequestTest, ConfigurationAfterStartIsIgnored)
{
    PlainServer server;
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();
    KTHTTPRequest* request = get(server.url("/ok"));
    request->retain();
    m_held.emplace_back(request);
    EXPECT_TRUE(request->start());
    // Had any of these calls taken effect, the result would differ: the new URL leads to a refused
    // connection, yet the request must complete with the body of /ok.
    request->setTimeout(1);
    request->addPOSTValue("k", "v");
    request->setRequestUrl("http://127.0.0.1:1/");
    EXPECT_FALSE(request->start()) << "a second start";
    EXPECT_TRUE(test::runFramesUntil([this] { return ended(); }));
    EXPECT_EQ(events().back(), "completed");
    EXPECT_EQ(request->getResponseString(), "ok");
}

TEST_F(KTHTTPRequestTest, ServerFaults)
{
    PlainServer server;
    // The explicit length keeps the bytes after the first zero, which a plain C string would lose.
    const std::string zeros("a\0b\0c", 5);
    server.server().Get("/drop", [](const httplib::Request&, httplib::Response& response) {
        // Announces 1000 bytes but sends 10 before giving up, which libcurl reports as 18, a
        // partial transfer.
        response.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false; // the connection closes mid-body
        });
    });
    server.server().Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(300, "application/octet-stream",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The product wraps at 256, so the body runs through
                                          // values a text would not hold: offset 37 gives 259,
                                          // stored as 3. The expected string is built with the
                                          // same formula.
                                          const char byte = static_cast<char>(offset * 7);
                                          sink.write(&byte, 1);
                                          return true;
                                      });
    });
    server.server().Get("/zeros", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(zeros, "application/octet-stream");
    });
    server.server().Get("/gzip", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        // Sends the client's Accept-Encoding back as a response header, so the test can read what
        // went out.
        response.set_header("X-Accepted", request.get_header_value("Accept-Encoding"));
        response.set_content(gzip("decoded text"), "application/octet-stream");
    });
    server.server().Get("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=abc; Path=/");
        response.set_redirect("/home");
    });
    server.server().Get("/home", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
    server.start();

    run(get(server.url("/drop")));
    EXPECT_EQ(events().back(), "failed");
    EXPECT_EQ(m_held.back()->getErrorCode(), 18);

    KTHTTPRequest* trickle = run(get(server.url("/trickle")));
    std::string expected;
    for (size_t i = 0; i < 300; ++i)
        expected += static_cast<char>(i * 7);
    ASSERT_EQ(trickle->getResponseDataLength(), 300u);
    EXPECT_EQ(std::string(trickle->getResponseBuffer(), 300), expected);

    KTHTTPRequest* zero = run(get(server.url("/zeros")));
    ASSERT_EQ(zero->getResponseDataLength(), 5u);
    EXPECT_EQ(std::string(zero->getResponseBuffer(), 5), zeros);
    // The string form stops at the first zero byte, while the length and the buffer cover all five
    // bytes.
    EXPECT_EQ(zero->getResponseString(), "a");
    test::ScratchFolder folder;
    EXPECT_EQ(zero->saveResponseData(folder.file("body.bin").c_str()), 5u);
    EXPECT_EQ(readFile(folder.file("body.bin")), zeros);
    // The parent folders do not exist, so the file cannot be opened and 0 bytes are reported as
    // written.
    EXPECT_EQ(zero->saveResponseData(folder.file("no/such/folder").c_str()), 0u);

    KTHTTPRequest* compressed = get(server.url("/gzip"));
    compressed->setAcceptEncoding(kKTHTTPRequestAcceptEncodingGzip);
    run(compressed);
    EXPECT_EQ(compressed->getResponseString(), "decoded text");
    EXPECT_NE(compressed->getResponseHeadersString().find("X-Accepted: gzip"), std::string::npos);

    KTHTTPRequest* login = run(get(server.url("/login")));
    // The status is that of the last response, from /home, and not that of the redirect before it.
    EXPECT_EQ(login->getResponseStatusCode(), 200);
    EXPECT_EQ(login->getResponseString(), "session=abc") << "the cookie goes along the redirect";
    // Each cookie is a line of tab-separated fields that ends with the name and the value.
    EXPECT_NE(login->getCookieString().find("\tsession\tabc\n"), std::string::npos) << login->getCookieString();
}

// Lengths past 2 GiB stay whole: nothing between the buffer and its users
// narrows them to int.
static_assert(std::is_same_v<decltype(std::declval<const KTHTTPRequest&>().getResponseDataLength()), size_t>);
// Both calls stand inside decltype and are not evaluated: no request exists and nothing is saved,
// only the return type is checked at compile time.
static_assert(std::is_same_v<decltype(std::declval<const KTHTTPRequest&>().saveResponseData("")), size_t>);

TEST_F(KTHTTPRequestTest, ABodyOverTheLimitFailsTheRequest)
{
    constexpr size_t kLimit = 4096;
    KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(kLimit);
    PlainServer server;
    // 1 MiB of zeros in about a kilobyte: what a bomb of gigabytes is, smaller.
    const std::string bomb = gzip(std::string(1 << 20, '\0'));
    // If the compressed body were over the limit itself, the gzip case would fail even without
    // counting inflated bytes and would prove nothing.
    ASSERT_LT(bomb.size(), kLimit);
    server.server().Get("/bomb", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(bomb, "application/octet-stream");
    });
    // The number in the path is the body's length, so /bytes/4097 answers with 4097 bytes.
    server.server().Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(std::stoul(request.matches[1]), 'b'), "application/octet-stream");
    });
    server.server().Get("/endless", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            // There is no stop flag here: write() fails once the client has closed the connection,
            // and that result ends the handler.
            return sink.write(std::string(1000, 'e').data(), 1000);
        });
    });
    server.start();

    const struct {
        const char* what;
        const char* path;
        int acceptEncoding;
        bool fails;
    } cases[] = {
        {"exactly the limit", "/bytes/4096", kKTHTTPRequestAcceptEncodingIdentity, false},
        {"one byte over", "/bytes/4097", kKTHTTPRequestAcceptEncodingIdentity, true},
        {"gzip inflating past it", "/bomb", kKTHTTPRequestAcceptEncodingGzip, true},
        {"a chunked body without end", "/endless", kKTHTTPRequestAcceptEncodingIdentity, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KTHTTPRequest* request = get(server.url(c.path));
        request->setAcceptEncoding(c.acceptEncoding);
        run(request);
        // The limit is inclusive: 4096 bytes complete and are all kept, and 4097 fail.
        if (!c.fails) {
            EXPECT_EQ(events().back(), "completed");
            EXPECT_EQ(request->getResponseDataLength(), kLimit);
            continue;
        }
        EXPECT_EQ(events().back(), "failed");
        EXPECT_EQ(request->getErrorCode(), 23) << "libcurl's write error";
        EXPECT_EQ(request->getErrorMessage(), "the response body is over the limit of 4096 bytes");
        // A failed request may keep the part that arrived before the limit was hit, but not more
        // than the limit.
        EXPECT_LE(request->getResponseDataLength(), kLimit);
    }

    KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(KTNetworkLimits::kDefaultMaxHTTPBodySize);
    // The same compressed body as in the failing case, so only the raised limit can explain that
    // all 1048576 bytes now arrive.
    KTHTTPRequest* inflated = get(server.url("/bomb"));
    inflated->setAcceptEncoding(kKTHTTPRequestAcceptEncodingGzip);
    run(inflated);
    EXPECT_EQ(events().back(), "completed") << "the default limit takes a megabyte";
    EXPECT_EQ(inflated->getResponseDataLength(), size_t{1} << 20);
}

TEST_F(KTHTTPRequestTest, MultipartForms)
{
    PlainServer server;
    std::mutex mutex;
    std::vector<std::string> parts;
    server.server().Post("/upload", [&](const httplib::Request& request, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex);
        parts.clear();
        // The server keeps the parts in a map sorted by name, so the expected lists are in name
        // order ("submit" before "upload") and not in the order sent.
        for (const auto& [name, file] : request.files)
            parts.push_back(name + "|" + file.filename + "|" + file.content_type + "|" + file.content);
    });
    server.start();
    test::ScratchFolder folder;
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before an upload reads it. The length 8 counts the six characters up to the line end,
        // the zero byte and the byte 1.
        std::ofstream(folder.file("voice.amr"), std::ios::binary) << std::string("#!AMR\n\0\1", 8);
    }

    KTHTTPRequest* upload = get(server.url("/upload"));
    upload->setPOSTFile("message.amr", folder.file("voice.amr").c_str());
    run(upload);
    {
        // Held only inside this block. If it lasted into the next run(), the handler would wait
        // for the mutex and the upload could not finish.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(parts, (std::vector<std::string>{"submit|||Upload",
                                                   "upload|message.amr|audio/amr|" + std::string("#!AMR\n\0\1", 8)}));
    }

    KTHTTPRequest* replaced = get(server.url("/upload"));
    replaced->setPOSTFile("message.amr", folder.file("voice.amr").c_str());
    // The first call to add a form part discards the form set up by setPOSTFile(), so neither
    // "submit" nor "upload" is in the expected list. The second call adds to the new form.
    replaced->addFormContents("note", "hello");
    replaced->addFormFile("data", folder.file("voice.amr").c_str());
    run(replaced);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(parts, (std::vector<std::string>{"data|voice.amr|application/octet-stream|" + std::string("#!AMR\n\0\1", 8),
                                               "note|||hello"}));
}

} // namespace
} // namespace kite::extra
