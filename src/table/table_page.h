// The table as a page made on the server: legible without scripts, every name escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/store.h"

namespace table {

std::string HtmlEscaped(std::string_view text);

std::string TablePageHtml(const std::vector<Entry>& ranked, const std::vector<Entry>& practice,
                          const std::string& page_url);

}  // namespace table
