// The table's schema, as numbered steps: a database is brought from whatever step it has reached
// to the last one when a server starts, each step in a transaction of its own, so that a server
// of a newer build upgrades the table of an older one and never the other way round.
#pragma once

#include "table/sql_connection.h"

namespace table {

// Applies the steps the database lacks; servers starting at once on one database take turns.
// Throws StoreError, also for a database of a newer schema than this server knows.
void Migrate(SqlConnection& connection);

}  // namespace table
