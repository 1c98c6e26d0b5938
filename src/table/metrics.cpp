/*
 * Keeps running totals in memory and writes them out as Prometheus text when asked. CountRequest,
 * CountCheck and Text take one mutex, so the histogram's buckets, sum and count agree within one
 * answer; the database's errors are an atomic outside that lock. The queue's length and the
 * running checks are not kept here: the caller passes their present values to Text.
 */
#include "table/metrics.h"

#include <sstream>

namespace table {

void Metrics::CountRequest(const std::string& route, int status) {
  const std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
}

void Metrics::CountCheck(const std::string& result, double seconds) {
  const std::lock_guard lock(mutex_);
  ++checks_[result];
  ++check_count_;
  check_seconds_ += seconds;
  // A check is added to each bucket whose bound it does not pass, so the buckets are cumulative as
  // stored and Text prints them as they are. A check of 0.03 s adds to the eight buckets from 0.05
  // up; one of 12 s adds to none of them and shows only in the total.
  for (std::size_t index = 0; index < std::size(kBounds); ++index) {
    if (seconds <= kBounds[index]) ++buckets_[index];
  }
}

std::string Metrics::Text(std::size_t queue_waiting, std::size_t checks_running) const {
  std::ostringstream out;
  const std::lock_guard lock(mutex_);
  out << "# HELP quintar_table_requests_total HTTP requests answered, by route and status.\n"
      << "# TYPE quintar_table_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    out << "quintar_table_requests_total{route=\"" << key.first << "\",status=\"" << key.second
        << "\"} " << count << "\n";
  }
  out << "# HELP quintar_table_checks_total Records checked, by result.\n"
      << "# TYPE quintar_table_checks_total counter\n";
  for (const auto& [result, count] : checks_) {
    out << "quintar_table_checks_total{result=\"" << result << "\"} " << count << "\n";
  }
  out << "# HELP quintar_table_check_seconds Time a record's check took.\n"
      << "# TYPE quintar_table_check_seconds histogram\n";
  for (std::size_t index = 0; index < std::size(kBounds); ++index) {
    out << "quintar_table_check_seconds_bucket{le=\"" << kBounds[index] << "\"} " << buckets_[index]
        << "\n";
  }
  // The format wants the +Inf bucket equal to the count, so both lines print check_count_.
  out << "quintar_table_check_seconds_bucket{le=\"+Inf\"} " << check_count_ << "\n"
      << "quintar_table_check_seconds_sum " << check_seconds_ << "\n"
      << "quintar_table_check_seconds_count " << check_count_ << "\n"
      << "# HELP quintar_table_check_queue_length Submissions waiting for a check.\n"
      << "# TYPE quintar_table_check_queue_length gauge\n"
      << "quintar_table_check_queue_length " << queue_waiting << "\n"
      << "# HELP quintar_table_checks_running Records being checked now.\n"
      << "# TYPE quintar_table_checks_running gauge\n"
      << "quintar_table_checks_running " << checks_running << "\n"
      << "# HELP quintar_table_database_errors_total Requests the database failed.\n"
      << "# TYPE quintar_table_database_errors_total counter\n"
      << "quintar_table_database_errors_total " << database_errors_.load() << "\n";
  return out.str();
}

}  // namespace table
