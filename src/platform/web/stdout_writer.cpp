// The console's output goes to the terminal in the page, which takes the same bytes as a real
// terminal: colours, clearing, code page 437 as UTF-8.
#include "platform/player/console/stdout_writer.h"

#include "platform/web/page.h"

namespace stdout_writer {

int WriteAll(std::string_view bytes) {
  quintar_page_write(bytes.data(), bytes.size());
  return 0;
}

console_output::OutputKind Kind() {
  return {true, true};
}

}  // namespace stdout_writer
