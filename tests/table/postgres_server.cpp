/*
 * Builds a private PostgreSQL cluster in a temporary folder and drives it with shell commands. The
 * constructor makes the folder, gives it to the server's user when run as root, runs initdb and
 * then starts the server; the destructor stops it and deletes the folder. Commands go through Run,
 * which enters the folder first, so the relative names data, initdb.log and server.log land there.
 */
#include "postgres_server.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>

namespace table_test {
namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";
constexpr uid_t kNobody = 65534;

}  // namespace

PostgresServer::PostgresServer() {
  std::string pattern = "/tmp/quintar-postgres-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  folder_ = pattern;
  // mkdtemp opens the folder to its owner alone, so nobody could not write there without this
  // change of owner.
  if (geteuid() == 0 && chown(folder_.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("the scratch folder cannot be given to nobody");
  }
  if (!Run(kBin + "initdb --no-sync --auth=trust --username=quintar --encoding=UTF8 " +
           "--locale=C.UTF-8 -D data >initdb.log 2>&1")) {
    throw std::runtime_error("initdb failed: see " + (folder_ / "initdb.log").string());
  }
  Start();
}

PostgresServer::~PostgresServer() {
  Run(kBin + "pg_ctl -D data -m immediate stop >/dev/null 2>&1");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool PostgresServer::Run(const std::string& command) const {
  // The folder's own user runs it from the folder, where it may read and write.
  const std::string as_user =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
  // The command sits inside single quotes, so it may hold double quotes, as Start's does, but no
  // single quote.
  const std::string line =
      "cd '" + folder_.string() + "' && " + as_user + "sh -c '" + command + "'";
  return std::system(line.c_str()) == 0;
}

void PostgresServer::Start() {
  // fsync off: the tests need a database that answers, not one that survives the machine.
  const std::string settings =
      "-k " + folder_.string() + " -c listen_addresses= -c fsync=off -c max_connections=400";
  // With -w, pg_ctl returns only once the server has started, so callers may connect straight
  // away.
  if (!Run(kBin + "pg_ctl -D data -l server.log -w -o \"" + settings + "\" start >/dev/null")) {
    throw std::runtime_error("PostgreSQL did not start: see " + (folder_ / "server.log").string());
  }
}

void PostgresServer::Stop() {
  Run(kBin + "pg_ctl -D data -m immediate -w stop >/dev/null");
}

std::string PostgresServer::UriOf(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + folder_.string() + "&user=quintar";
}

std::string PostgresServer::NewDatabase() {
  const std::string name = "table_" + std::to_string(++databases_);
  pqxx::connection connection(UriOf("postgres"));
  // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
  pqxx::nontransaction(connection).exec("CREATE DATABASE " + name);
  return UriOf(name);
}

PostgresServer& SharedPostgres() {
  static PostgresServer server;
  return server;
}

}  // namespace table_test
