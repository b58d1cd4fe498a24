// Runs a command (the kite player with the store's Lua test) beside a
// receipt verifier on 127.0.0.1, whose operator address goes to the command
// in KITE_STORE_OPERATOR_URL. Before the command starts, the game's
// settings.plist is written with the store's catalogue and the verifier's
// addresses. The verifier answers by the receipt it is sent (the receipts
// of the catalogue name the answer to give) and keeps what it was posted;
// after the command ends the driver checks the posts. Exits with the
// command's status, or 1 when a post was not as expected or the command ran
// over the time limit.
#include <httplib.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTimeLimitSeconds = 60;

struct Post
{
    std::string path;
    std::string contentType;
    std::string body;
};

std::string decodeBase64(const std::string& text)
{
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return "";
    bytes.resize(static_cast<size_t>(length));
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

// The receipt-data value of a posted JSON body (the verifier's own small
// reading: the value is Base64, so it holds no quote).
std::string receiptOf(const std::string& body)
{
    const std::string key = "\"receipt-data\":\"";
    const size_t start = body.find(key);
    if (start == std::string::npos)
        return "";
    const size_t end = body.find('"', start + key.size());
    return decodeBase64(body.substr(start + key.size(), end - start - key.size()));
}

std::string answerFor(const std::string& receipt)
{
    if (receipt == "other-transaction")
        return R"({"status":0,"receipt":{"transaction_id":"not-this-one","product_id":"a"}})";
    if (receipt == "status-7")
        return R"({"status":7})";
    if (receipt == "not-json")
        return "<html>Service unavailable</html>";
    if (receipt == "no-status")
        return R"({"environment":"Sandbox"})";
    return R"({"status":21002})";
}

void writeSettings(const std::string& gameFolder, int port)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto product = [](const char* id, const char* outcome, const char* receipt) {
        return std::string("<key>") + id + "</key><dict><key>title</key><string>Title " + id
               + "</string><key>description</key><string>About " + id
               + "</string><key>price</key><string>0.99</string><key>priceLocale</key><string>en_US</string>"
               + "<key>outcome</key><string>" + outcome + "</string><key>receipt</key><string>" + receipt
               + "</string></dict>";
    };
    std::ofstream(gameFolder + "/settings.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>StoreSandboxURL</key><string>" << base << "/sandbox/verifyReceipt</string>"
        << "<key>StoreProductionURL</key><string>" << base << "/production/verifyReceipt</string>"
        << "<key>StoreProducts</key><dict>" << product("a", "purchased", "other-transaction")
        << product("s7", "purchased", "status-7") << product("nj", "purchased", "not-json")
        << product("ns", "purchased", "no-status") << product("free", "purchased", "plain")
        << product("c", "cancelled", "") << "</dict></dict></plist>\n";
}

// The posts the test makes: three to the operator's server with the sandbox
// flag, one to the store's sandbox service without it.
bool postsAreAsExpected(const std::vector<Post>& posts)
{
    int operatorPosts = 0;
    int servicePosts = 0;
    bool ok = true;
    for (const Post& post : posts) {
        const bool flagged = post.body.find("\"receipt-issandbox\":\"true\"") != std::string::npos;
        ok = ok && post.contentType == "application/json" && !receiptOf(post.body).empty();
        if (post.path == "/operator") {
            ++operatorPosts;
            ok = ok && flagged;
        } else if (post.path == "/sandbox/verifyReceipt") {
            ++servicePosts;
            ok = ok && post.body.find("receipt-issandbox") == std::string::npos;
        } else {
            ok = false;
        }
    }
    if (!ok || operatorPosts != 3 || servicePosts != 1)
        std::fprintf(stderr, "unexpected posts: %d to the operator, %d to the service\n", operatorPosts, servicePosts);
    return ok && operatorPosts == 3 && servicePosts == 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    httplib::Server server;
    std::mutex mutex;
    std::vector<Post> posts;
    server.Post(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            posts.push_back(Post{request.path, request.get_header_value("Content-Type"), request.body});
        }
        response.set_content(answerFor(receiptOf(request.body)), "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    writeSettings(argv[1], port);
    // Transactions a failed run left unfinished would come back.
    std::remove((std::string(argv[1]) + "/writable/KTStoreTransactions.txt").c_str());
    // The operator's server is the scripts' to give.
    setenv("KITE_STORE_OPERATOR_URL", ("http://127.0.0.1:" + std::to_string(port) + "/operator").c_str(), 1);

    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        std::perror("execv");
        _exit(127);
    }
    int status = 1;
    if (child > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "the command ran over %d s: killed\n", kTimeLimitSeconds);
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } else {
        std::perror("fork");
    }
    server.stop();
    serving.join();
    const int exitStatus = status < 0 || !WIFEXITED(status) ? 1 : WEXITSTATUS(status);
    std::lock_guard<std::mutex> lock(mutex);
    return exitStatus != 0 ? exitStatus : (postsAreAsExpected(posts) ? 0 : 1);
}
