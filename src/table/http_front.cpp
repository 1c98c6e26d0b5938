#include "table/http_front.h"

#include <httplib.h>

#include <cstdio>

#include "table/growing_pool.h"

namespace table {
namespace {

// A client gets this long for each read and write.
constexpr int kSocketSeconds = 5;
constexpr std::size_t kRequestsPerConnection = 1000;

Request RequestOf(const httplib::Request& from) {
  Request request;
  request.method = from.method;
  request.path = from.path;
  for (const auto& [name, value] : from.params) request.query.emplace(name, value);
  request.body = from.body;
  request.client = from.remote_addr;
  return request;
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
  const auto handle = [&service, this](const httplib::Request& from, httplib::Response& to) {
    options_.answering(from.remote_addr, from.remote_port);
    const Response response = service.Handle(RequestOf(from));
    options_.answered(from.remote_addr, from.remote_port);
    to.status = response.status;
    for (const auto& [name, value] : response.headers) to.set_header(name, value);
    to.set_content(response.body, response.content_type.c_str());
    if (response.status >= 500 || from.method == "POST") {
      std::fprintf(stderr, "quintar-table: %s %s %s -> %d\n", from.remote_addr.c_str(),
                   from.method.c_str(), from.path.c_str(), response.status);
    }
  };
  const std::string any = ".*";
  server_.Get(any, handle);
  server_.Post(any, handle);
  server_.Put(any, handle);
  server_.Delete(any, handle);
  server_.Patch(any, handle);
  server_.Options(any, handle);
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
  if (options_.port == 0) return server_.bind_to_any_port(options_.host.c_str());
  return server_.bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1;
}

bool Front::Run() {
  return server_.listen_after_bind();
}

void Front::Stop() {
  server_.stop();
}

}  // namespace table
