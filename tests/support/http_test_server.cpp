/*
 * Serves canned HTTP answers on the loopback address and keeps count of the requests for the
 * tests. One thread accepts connections and starts a further thread for each, which reads a single
 * request, counts it in, picks its answer, waits as long as the test wants, counts it out, replies
 * and closes. The answers, counters and flags are shared between these threads and the test under
 * one mutex. One condition variable announces every change that somebody may wait for: a stop, a
 * release or a newly counted request.
 */
#include "support/http_test_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qb::test {

namespace {

int loopbackSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back, so servers
    // running side by side don't collide.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind on 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Reads until the empty line that ends the request's headers; empty when the peer goes first.
std::string readRequestHead(int connection) {
    std::string head;
    char buffer[4096];
    // Searches the whole text after each read, since the closing empty line may arrive split over
    // two reads. The last read may also bring bytes that follow the headers.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return {};
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

// Gives the request line and the headers without their line ends, stopping at the empty line. "GET
// / HTTP/1.1\r\nHost: a\r\n\r\n" gives two lines; an empty head gives none.
std::vector<std::string> splitLines(const std::string& head) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
        if (end == start) {
            break;
        }
        lines.push_back(head.substr(start, end - start));
    }
    return lines;
}

// The target of "GET /path?query HTTP/1.1".
std::string requestTarget(const std::string& requestLine) {
    const std::size_t first = requestLine.find(' ');
    const std::size_t second = requestLine.find(' ', first + 1);
    // Without a first space, `first + 1` wraps round to 0, which is harmless as both results are
    // tested before use.
    if (first == std::string::npos || second == std::string::npos) {
        return {};
    }
    return requestLine.substr(first + 1, second - first - 1);
}

// Repeats because send may take only part of the bytes. MSG_NOSIGNAL turns a connection closed by
// the client into an error return; otherwise SIGPIPE could end the test process.
void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done =
            ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(done);
    }
}

// Without a "?" find gives npos, and substr then returns the whole target.
std::string pathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

// The name in a request's Host header, without its port; empty when it has none.
std::string hostOf(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.size() > 5 &&
            (line.compare(0, 5, "Host:") == 0 || line.compare(0, 5, "host:") == 0)) {
            const std::size_t start = line.find_first_not_of(' ', 5);
            const std::size_t end = line.find(':', start);
            return start == std::string::npos ? std::string() : line.substr(start, end - start);
        }
    }
    return {};
}

} // namespace

HttpTestServer::HttpTestServer() {
    listener_ = loopbackSocket(port_);
    if (::listen(listener_, SOMAXCONN) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    // Started last, because the loop uses the listener and the pipe at once.
    acceptor_ = std::thread(&HttpTestServer::acceptLoop, this);
}

// The order matters: the flag and the notification free the threads that wait on the condition,
// and the byte in the pipe wakes the acceptor from poll. Once the acceptor is joined no connection
// thread can be added, so the list can be walked without the lock. The descriptors are closed
// after the last thread that uses them.
HttpTestServer::~HttpTestServer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    const char wake = 'x';
    (void)!::write(wakePipe_[1], &wake, 1);
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    ::close(listener_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

// Needs no lock, as the port is set before the acceptor thread starts. `path` must bring its own
// leading slash.
std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::answer(const std::string& path, HttpAnswer how) {
    answerInTurn(path, {std::move(how)});
}

// Replaces the answers of the path but leaves its turn count as it is, so a list set after some
// requests continues at the turn already reached.
void HttpTestServer::answerInTurn(const std::string& path, std::vector<HttpAnswer> answers) {
    const std::lock_guard lock(mutex_);
    answers_[path] = std::move(answers);
}

void HttpTestServer::answerHead(const std::string& path, HttpAnswer how) {
    const std::lock_guard lock(mutex_);
    headAnswers_[path] = std::move(how);
}

void HttpTestServer::sendHeader(const std::string& path, std::string line) {
    const std::lock_guard lock(mutex_);
    headers_[path].push_back(std::move(line));
}

void HttpTestServer::hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void HttpTestServer::release() {
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    // Requests held in answerRequest sleep on this condition and would not notice the cleared flag
    // without it.
    stopped_.notify_all();
}

void HttpTestServer::answerOthers(HttpAnswer how) {
    const std::lock_guard lock(mutex_);
    others_ = std::move(how);
}

// Counts are kept by full target, so "/a?x=1" and "/a?x=2" are counted apart, although both take
// the answers set for "/a".
int HttpTestServer::requestCount(const std::string& target) const {
    const std::lock_guard lock(mutex_);
    const auto found = counts_.find(target);
    return found == counts_.end() ? 0 : found->second;
}

int HttpTestServer::totalRequests() const {
    const std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [target, count] : counts_) {
        total += count;
    }
    return total;
}

std::vector<std::string> HttpTestServer::lastRequest(const std::string& target) const {
    const std::lock_guard lock(mutex_);
    const auto found = requests_.find(target);
    return found == requests_.end() ? std::vector<std::string>{} : found->second;
}

int HttpTestServer::peakConcurrent() const {
    const std::lock_guard lock(mutex_);
    return peakConcurrent_;
}

int HttpTestServer::peakConcurrentAt(const std::string& host) const {
    const std::lock_guard lock(mutex_);
    const auto found = peakConcurrentAt_.find(host);
    return found == peakConcurrentAt_.end() ? 0 : found->second;
}

// Gives false when the time runs out first. Held, delayed and never answered requests all count as
// in progress.
bool HttpTestServer::waitForConcurrent(int count, std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, within, [&] { return inProgress_ >= count; });
}

void HttpTestServer::acceptLoop() {
    pollfd watched[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    while (true) {
        if (::poll(watched, 2, -1) < 0) {
            continue; // interrupted
        }
        // The pipe is looked at before the listener, so a stop wins over a connection that arrives
        // at the same time.
        if (watched[1].revents != 0) {
            return;
        }
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        // The new thread may run at once, but it can't count its request in before this lock is
        // released.
        const std::lock_guard lock(mutex_);
        connections_.emplace_back(&HttpTestServer::serve, this, connection);
    }
}

// Called with the mutex held.
HttpAnswer HttpTestServer::answerFor(const std::string& method, const std::string& target) {
    const std::string path = pathOf(target);
    // A HEAD request with an answer of its own uses up no turn of the path's list; one without it
    // takes a turn like any other method.
    if (const auto head = headAnswers_.find(path); method == "HEAD" && head != headAnswers_.end()) {
        return head->second;
    }
    const auto found = answers_.find(path);
    if (found == answers_.end() || found->second.empty()) {
        return others_;
    }
    const auto turn = static_cast<std::size_t>(pathCounts_[path]++);
    // The last answer repeats: with two answers set, the first request gets index 0 and every
    // later one index 1.
    return found->second[std::min(turn, found->second.size() - 1)];
}

// Takes the mutex itself for the extra headers, so it must be called without it.
std::string HttpTestServer::response(const std::string& method, const std::string& target,
                                     const HttpAnswer& how) const {
    // For status 404 the body is 30 bytes long. A HEAD answer announces the same length but leaves
    // the body out, as HTTP allows.
    const std::string body = "<html><body>" + std::to_string(how.status) + "</body></html>\n";
    std::string text =
        "HTTP/1.1 " + std::to_string(how.status) + " " + reasonFor(how.status) +
        "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n";
    if (!how.location.empty()) {
        text += "Location: " + how.location + "\r\n";
    }
    {
        const std::lock_guard lock(mutex_);
        if (const auto extra = headers_.find(pathOf(target)); extra != headers_.end()) {
            for (const std::string& line : extra->second) {
                text += line + "\r\n";
            }
        }
    }
    return text + "\r\n" + (method == "HEAD" ? std::string() : body);
}

bool HttpTestServer::waitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // wait_for gives the value of the condition at its end, so the result is true when the whole
    // delay passed without a stop, also for a delay of zero.
    return !stopped_.wait_for(lock, delay, [this] { return stopping_; });
}

void HttpTestServer::waitForStop() {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopping_; });
}

void HttpTestServer::serve(int connection) {
    // A client that leaves before its headers are complete yields no lines; its connection is
    // closed and not counted.
    const std::vector<std::string> lines = splitLines(readRequestHead(connection));
    if (!lines.empty()) {
        answerRequest(connection, lines);
    }
    ::close(connection);
}

// Called with the mutex held.
void HttpTestServer::countIn(const std::vector<std::string>& lines, const std::string& target) {
    ++counts_[target];
    requests_[target] = lines;
    peakConcurrent_ = std::max(peakConcurrent_, ++inProgress_);
    int& atHost = inProgressAt_[hostOf(lines)];
    int& peakAtHost = peakConcurrentAt_[hostOf(lines)];
    // References into the two maps, so counting up and raising the peak change the stored values;
    // a host seen for the first time starts at 0.
    peakAtHost = std::max(peakAtHost, ++atHost);
    stopped_.notify_all(); // for waitForConcurrent
}

// Called with the mutex held.
void HttpTestServer::countOut(const std::vector<std::string>& lines) {
    --inProgress_;
    --inProgressAt_[hostOf(lines)];
}

void HttpTestServer::answerRequest(int connection, const std::vector<std::string>& lines) {
    const std::string method = lines.front().substr(0, lines.front().find(' '));
    const std::string target = requestTarget(lines.front());
    HttpAnswer how;
    {
        std::unique_lock lock(mutex_);
        // Counted before the hold, so that a test can hold the server, wait for several requests
        // to gather and then release them together.
        countIn(lines, target);
        // The answer is settled here, before any waiting; answers set during a hold affect later
        // requests only.
        how = answerFor(method, target);
        stopped_.wait(lock, [this] { return !held_ || stopping_; });
    }
    if (how.neverAnswer) {
        waitForStop(); // counted as kept waiting until then
    }
    // After a stop this is false even for a request freed from a hold, so it is closed without an
    // answer.
    const bool answering = !how.neverAnswer && waitUnlessStopping(how.delay);
    {
        // Counted out before the answer goes, so that a client which sends its next request
        // as soon as it has this answer never sees the two counted together.
        const std::lock_guard lock(mutex_);
        countOut(lines);
    }
    // Status 0 stands for no answer at all: the connection is closed without a byte sent.
    if (answering && how.status != 0) {
        sendAll(connection, response(method, target, how));
    }
}

// Binds a port without ever listening on it and closes it at once. A connection to it is refused
// as long as no other socket takes the port and listens there.
std::uint16_t refusedPort() {
    std::uint16_t port = 0;
    ::close(loopbackSocket(port));
    return port;
}

} // namespace qb::test
