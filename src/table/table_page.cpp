/*
 * Builds the whole page as one string, from the doctype to the closing tag, out of two lists of
 * entries. TablePageHtml writes the head and the fixed text, then has AppendRows add a table for
 * each list to the same string. Rows come out in the order of the vectors, since nothing here
 * sorts or filters them. Names, record ids and the page address pass through HtmlEscaped on their
 * way in; numbers are added as std::to_string gives them.
 */
#include "table/table_page.h"

#include "table/answers.h"

namespace table {
namespace {

// The `ranked` flag adds both the Rank heading and the rank cell of each row, so the two must
// change together or the columns shift against their headings.
void AppendRows(std::string& html, const std::vector<Entry>& entries, bool ranked) {
  html += "<table>\n<thead><tr>";
  html += ranked ? "<th>Rank</th>" : "";
  html +=
      "<th>Name</th><th>Score</th><th>Level</th><th>Pieces</th><th>Rows</th><th>Played</th>"
      "<th>Record</th></tr></thead>\n<tbody>\n";
  for (const Entry& entry : entries) {
    html += "<tr>";
    // An entry without a rank shows 0 in this column.
    if (ranked) html += "<td>" + std::to_string(entry.rank.value_or(0)) + "</td>";
    html += "<td class=\"name\">" + HtmlEscaped(entry.name) + "</td><td>" +
            std::to_string(entry.score) + "</td><td>" + std::to_string(entry.level) + "</td><td>" +
            std::to_string(entry.pieces) + "</td><td>" + std::to_string(entry.rows) + "</td><td>" +
            UtcTime(entry.time) + "</td><td><a href=\"/api/records/" +
            HtmlEscaped(entry.record_id) + "\">game " + std::to_string(entry.game) +
            "</a></td></tr>\n";
  }
  if (entries.empty()) html += "<tr><td colspan=\"8\">No entries yet.</td></tr>\n";
  html += "</tbody>\n</table>\n";
}

}  // namespace

// Goes over the text once and never rereads its own output, so an ampersand it writes is not
// escaped again. Both kinds of quote are replaced as well, because the result is also put inside
// href attributes, where a bare quote would end the value.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string TablePageHtml(const std::vector<Entry>& ranked, const std::vector<Entry>& practice,
                          const std::string& page_url) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>QUINTAR world table</title>\n<style>\n"
      "body { background: #000; color: #aaa; font-family: monospace; margin: 1em; }\n"
      "h1, h2 { color: #ff5; } a { color: #5ff; }\n"
      "table { border-collapse: collapse; margin-bottom: 2em; }\n"
      "th, td { padding: 0.2em 0.8em; text-align: right; }\n"
      "th { color: #5f5; } .name { text-align: left; }\n"
      "</style>\n</head>\n<body>\n<h1>QUINTAR world table</h1>\n"
      "<p>Every score here was played again from its record before it counted. Ranked games were "
      "played on a seed the table handed out; practice games on a seed of their own.</p>\n";
  if (!page_url.empty()) {
    html += "<p><a href=\"" + HtmlEscaped(page_url) + "\">Play QUINTAR</a></p>\n";
  }
  html += "<h2>Ranked</h2>\n";
  AppendRows(html, ranked, true);
  html += "<h2>Practice</h2>\n";
  AppendRows(html, practice, false);
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace table
