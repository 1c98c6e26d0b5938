#include "table/http_front.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "table/growing_pool.h"

namespace table {
namespace {

// A client gets this long for each read and write.
constexpr int kSocketSeconds = 5;
constexpr std::size_t kRequestsPerConnection = 100000;
constexpr std::size_t kMostHeaders = 100;
constexpr std::size_t kMostHeaderBytes = 16 * 1024;

Request RequestOf(const httplib::Request& from, std::string body, const TrustedProxies& proxies) {
  Request request;
  request.method = from.method;
  request.path = from.path;
  // The address's query alone: the library also takes a form's fields from the body.
  const std::size_t query = from.target.find('?');
  if (query != std::string::npos) {
    httplib::Params params;
    httplib::detail::parse_query_text(from.target.substr(query + 1), params);
    for (const auto& [name, value] : params) request.query.emplace(name, value);
  }
  request.body = std::move(body);
  std::vector<std::string> forwarded_for;
  // Each of the header's lines, in the order the library's getter by number gives them (whose
  // arguments differ between its versions).
  const auto [first, last] = from.headers.equal_range("X-Forwarded-For");
  for (auto hop = first; hop != last; ++hop) forwarded_for.push_back(hop->second);
  request.client = proxies.ClientOf(from.remote_addr, forwarded_for);
  return request;
}

void Answer(const Response& response, httplib::Response& to) {
  to.status = response.status;
  for (const auto& [name, value] : response.headers) to.set_header(name, value);
  if (!response.content_type.empty()) to.set_content(response.body, response.content_type.c_str());
}

}  // namespace

Front::Front(Service& service, const FrontOptions& options) : options_(options) {
  const std::size_t most_threads = options.most_threads;
  server_.new_task_queue = [most_threads] { return new GrowingPool(most_threads); };
  server_.set_read_timeout(kSocketSeconds, 0);
  server_.set_write_timeout(kSocketSeconds, 0);
  server_.set_keep_alive_timeout(kKeepAliveSeconds);
  server_.set_keep_alive_max_count(kRequestsPerConnection);
  server_.set_payload_max_length(options.most_body);
  // An answer goes out in two writes, its head and its body: without this the second waits for
  // the client's delayed acknowledgement of the first, some 40 ms.
  server_.set_tcp_nodelay(true);
  // The library's own options would let a second server take the same port (SO_REUSEPORT)
  // and share its clients unseen: a restart may reuse the address, no more.
  server_.set_socket_options([this](int socket) {
    listening_socket_ = socket;
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const auto answer = [&service, this](const httplib::Request& from, httplib::Response& to,
                                       std::string body) {
    options_.answering(from.remote_addr, from.remote_port);
    Request request = RequestOf(from, std::move(body), options_.proxies);
    const std::string client = request.client;
    const Response response = service.Handle(std::move(request));
    options_.answered(from.remote_addr, from.remote_port);
    Answer(response, to);
    if (response.status >= 500 || from.method == "POST") {
      std::fprintf(stderr, "quintar-table: %s %s %s -> %d\n", client.c_str(), from.method.c_str(),
                   from.path.c_str(), response.status);
    }
  };
  // The library bounds each header line alone: the whole of them is bounded here.
  server_.set_pre_routing_handler([](const httplib::Request& from, httplib::Response& to) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : from.headers) bytes += name.size() + value.size() + 4;
    if (from.headers.size() <= kMostHeaders && bytes <= kMostHeaderBytes) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    to.status = 431;
    to.set_content("{\"error\":\"the request's headers are too many or too long\"}",
                   "application/json; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto handle = [answer](const httplib::Request& from, httplib::Response& to) {
    answer(from, to, from.body);
  };
  // A record is taken as sent, whatever its Content-Type says: read here, so that the library
  // neither parses a form's fields into the query's nor holds a form to its own smaller limit.
  const std::size_t most_body = options.most_body;
  const auto handle_body = [answer, most_body](const httplib::Request& from, httplib::Response& to,
                                               const httplib::ContentReader& reader) {
    std::string body;
    const bool whole = reader([&](const char* data, std::size_t size) {
      body.append(data, size);
      return body.size() <= most_body;
    });
    if (body.size() > most_body) {
      to.status = 413;
      to.set_content(
          "{\"error\":\"the record is larger than " + std::to_string(most_body) + " bytes\"}",
          "application/json; charset=utf-8");
      return;
    }
    if (!whole) return;  // the client went away
    answer(from, to, std::move(body));
  };
  const std::string any = ".*";
  server_.Get(any, handle);
  server_.Post(any, handle_body);
  server_.Put(any, handle_body);
  server_.Delete(any, handle);
  server_.Patch(any, handle_body);
  // A browser asks before a page of another origin may send what a form could not.
  server_.Options(any, [this, handle](const httplib::Request& from, httplib::Response& to) {
    const auto preflight =
        options_.origins.Preflight(from.path, from.get_header_value("Origin"),
                                   from.get_header_value("Access-Control-Request-Method"));
    if (!preflight) return handle(from, to);
    Answer(*preflight, to);
  });
  // Every answer, the library's own refusals too, says which other pages may read it.
  server_.set_post_routing_handler([this](const httplib::Request& from, httplib::Response& to) {
    for (const auto& [name, value] :
         options_.origins.Headers(from.path, from.get_header_value("Origin"))) {
      to.set_header(name, value);
    }
  });
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& to, std::exception_ptr error) {
        std::string what = "unknown";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& caught) {
          what = caught.what();
        } catch (...) {
        }
        std::fprintf(stderr, "quintar-table: a request failed: %s\n", what.c_str());
        to.status = 500;
        to.set_content("{\"error\":\"the table failed on this request\"}",
                       "application/json; charset=utf-8");
      });
}

int Front::Bind() {
  if (!options_.page_dir.empty() && !server_.set_mount_point("/play", options_.page_dir)) {
    std::fprintf(stderr, "quintar-table: the page's folder %s cannot be served\n",
                 options_.page_dir.c_str());
    return -1;
  }
  const int port = options_.port == 0 ? server_.bind_to_any_port(options_.host.c_str())
                   : server_.bind_to_port(options_.host.c_str(), options_.port) ? options_.port
                                                                                : -1;
  // The library listens with a backlog of 5: clients connecting in a burst beyond that wait a
  // second for their SYN to be sent again. Listening again only makes the queue longer.
  if (port >= 0) listen(listening_socket_, SOMAXCONN);
  return port;
}

bool Front::Run() {
  const bool served = server_.listen_after_bind();
  ended_ = true;
  return served;
}

void Front::Stop() {
  // The library hears a stop only while it listens: a SIGTERM just after the start would be
  // lost, and the server would go on serving. Asked again until it listens, or has ended.
  while (!ended_ && !server_.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  server_.stop();
}

}  // namespace table
