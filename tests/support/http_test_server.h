#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qb::test {

// How the server answers one path.
struct HttpAnswer {
    int status = 200;                   // 0: the connection is closed without an answer
    std::string location;               // sent as a Location header when not empty
    std::chrono::milliseconds delay{0}; // waited before answering
    bool neverAnswer = false;           // reads the request, then keeps silent
};

// A small HTTP/1.1 server on 127.0.0.1, on a port the kernel picks. Every connection gets its
// own thread and one answer ("Connection: close"). Paths not configured answer 404. Requests are
// counted per request target (the path with its query, as sent), and those being answered at
// once per host (the Host header's name). The destructor stops the listener, wakes the
// connections still waiting and joins every thread.
class HttpTestServer {
  public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::uint16_t port() const noexcept { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const;

    void answer(const std::string& path, HttpAnswer how);
    // Every path not configured answers this way.
    void answerOthers(HttpAnswer how);
    // The requests of `path` take these answers in turn; the last answers all after it.
    void answerInTurn(const std::string& path, std::vector<HttpAnswer> answers);
    // HEAD requests of `path` answer this way rather than as its GET requests do.
    void answerHead(const std::string& path, HttpAnswer how);
    // Every answer of `path` carries this header line ("Name: value").
    void sendHeader(const std::string& path, std::string line);
    // From now on every request is kept waiting (and counted as being answered) until
    // release(); then each answers as configured.
    void hold();
    void release();

    int requestCount(const std::string& target) const;
    int totalRequests() const;
    // The lines of the last request for `target`: the request line, then "Name: value" each.
    std::vector<std::string> lastRequest(const std::string& target) const;
    // The most requests the server was answering (or keeping waiting) at one time.
    int peakConcurrent() const;
    // The same for the requests to one host, by the name in their Host header ("localhost").
    int peakConcurrentAt(const std::string& host) const;
    // Waits until the server is answering `count` requests at once; false after `within`.
    bool waitForConcurrent(int count, std::chrono::milliseconds within);

  private:
    void acceptLoop();
    void serve(int connection);
    HttpAnswer answerFor(const std::string& method, const std::string& target);
    void countIn(const std::vector<std::string>& lines, const std::string& target);
    void countOut(const std::vector<std::string>& lines);
    // Waits up to `delay`; false when the server is stopping.
    bool waitUnlessStopping(std::chrono::milliseconds delay);
    void waitForStop();
    void answerRequest(int connection, const std::vector<std::string>& lines);
    std::string response(const std::string& method, const std::string& target,
                         const HttpAnswer& how) const;

    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, std::vector<HttpAnswer>> answers_;
    std::map<std::string, HttpAnswer> headAnswers_;
    std::map<std::string, std::vector<std::string>> headers_;
    HttpAnswer others_{404, {}, {}, false};
    bool held_ = false;
    std::map<std::string, int> counts_;
    std::map<std::string, int> pathCounts_;
    std::map<std::string, std::vector<std::string>> requests_;
    int inProgress_ = 0;
    int peakConcurrent_ = 0;
    std::map<std::string, int> inProgressAt_;
    std::map<std::string, int> peakConcurrentAt_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 that refuses connections: bound by the kernel's choice, then closed.
std::uint16_t refusedPort();

} // namespace qb::test
