#pragma once
// A small HTTP/1.1 server on 127.0.0.1 inside the test process: one thread, a port chosen by the
// kernel, one connection at a time, each answered by the handler and closed. It records every
// request it read whole.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct LoopbackRequest {
    std::string method;
    std::string path;
    std::string body;
};

struct LoopbackReply {
    int status = 200;
    std::string body;
    double delay = 0;      // seconds before answering (cut short when the server stops)
    bool hang_up = false;  // close the connection without answering
};

class LoopbackServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path = "/") const;
    int port() const { return port_; }
    void set_handler(Handler handler);
    std::vector<LoopbackRequest> requests() const;

private:
    void serve();
    void answer(int client);

    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    mutable std::mutex mutex_;  // guards handler_ and requests_
    Handler handler_;
    std::vector<LoopbackRequest> requests_;
    std::thread thread_;
};

}  // namespace test
