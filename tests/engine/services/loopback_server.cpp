/*
 * Accepts connections on a thread started by the constructor, reads one request from each, passes
 * it to the handler and writes the reply. The destructor puts one byte into a pipe that each poll
 * also watches; nobody reads that byte, so it stays there and ends whichever wait comes next. The
 * handler and the recorded requests are shared with the test's thread under one mutex. The socket
 * and the pipe need no lock, being opened before the thread starts and closed after it is joined.
 */
#include "tests/engine/services/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace test {

namespace {

std::string status_text(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The Content-Length of a request head, 0 without one.
std::size_t content_length(const std::string& head) {
    std::string lower;
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The line break in front ties the match to the start of a header line.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the text searched for, line break included. Lowering the case moved no
    // byte, so the offset fits the original head too; strtoul skips the space and stops at the
    // line end.
    return static_cast<std::size_t>(std::strtoul(head.c_str() + at + 17, nullptr, 10));
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname then writes the choice back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(stop_pipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_pipe_[1], &stop, 1);
    thread_.join();
    ::close(listen_fd_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::set_handler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Looked at before the listening socket, so a stop wins over a client that is waiting.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        answer(client);
        ::close(client);
    }
}

void LoopbackServer::answer(int client) {
    // Reads the head and the body; a client that sends nothing within a second (a bare
    // connection check) or hangs up is let go unrecorded.
    std::string data;
    std::size_t head_end = std::string::npos;
    std::size_t need = 0;
    for (;;) {
        // With the blank line found at offset 50 and a Content-Length of 14, the request is whole
        // at 50 + 4 + 14 = 68 bytes. Without a body, need stays 0 and the head alone is enough.
        if (head_end != std::string::npos && data.size() >= head_end + 4 + need) break;
        pollfd fds[2] = {{client, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0 || fds[1].revents != 0) return;
        char buf[4096];
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) return;
        data.append(buf, static_cast<std::size_t>(n));
        // Searches all the data so far, since the blank line may arrive split over two reads.
        if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos)
            need = content_length(data.substr(0, head_end + 2));
    }
    LoopbackRequest request;
    // For "POST /events HTTP/1.1" the spaces are at 4 and 12, so the path starts at 5 and is 12 -
    // 4 - 1 = 7 characters long.
    const std::string line = data.substr(0, data.find("\r\n"));
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = line.find(' ', sp1 + 1);
    request.method = line.substr(0, sp1);
    request.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
    request.body = data.substr(head_end + 4, need);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler and any delay, so a test can see that a request has arrived
        // while its answer is still held back.
        requests_.push_back(request);
        // Running a copy outside the lock lets a handler call requests() or set_handler() without
        // a deadlock.
        handler = handler_;
    }
    const LoopbackReply reply = handler(request);
    if (reply.delay > 0) {
        pollfd stop{stop_pipe_[0], POLLIN, 0};
        // A positive result means the stop byte arrived; a timeout gives 0 and the reply goes out.
        if (::poll(&stop, 1, static_cast<int>(reply.delay * 1000)) > 0) return;
    }
    if (reply.hang_up) return;
    const std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + status_text(reply.status) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    for (std::size_t sent = 0; sent < out.size();) {
        // MSG_NOSIGNAL turns a client that has gone away into an error return; a SIGPIPE would end
        // the whole test process. A send may also take only part of the data, hence the loop.
        const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace test
