// What the browser's page must show, taken from the same models that the window's and the
// terminal's tests check the desktop program against, so that the page's tests do not write the
// pictures and texts a second time. The page's tests run it:
//   web_expectations greeting               the console up to the level prompt
//   web_expectations summary GAMES SCORE    the summary and closing lines; the table is read
//                                           from stdin (150 bytes), the built-in one when empty
//   web_expectations table                  stdin's 150 bytes as the table, in JSON
//   web_expectations low-table              a QUINTAR.HIS that any game beats, on stdout
//   web_expectations retry-prompt           the save's question when the file cannot be kept
//   web_expectations screen                 stdin: the canvas's 640 x 480 RGBA image data; one
//                                           line of JSON: the falling piece, the preview, the
//                                           score, the prompt, and the first pixel that differs
//                                           from the screen a new game must show
//   web_expectations unit                   the milliseconds of one unit of the game's pauses
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "board/pieces.h"
#include "console_texts.h"
#include "expected_screen.h"
#include "high_score_file.h"
#include "pacing/unit.h"
#include "session.h"
#include "steering.h"

namespace {

using namespace e2e;

std::string ReadStdin() {
  std::cin >> std::noskipws;
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string TableJson(const Table& table) {
  std::string out = "[";
  for (const Entry& entry : table) {
    if (out.size() > 1) out += ",";
    out += "{\"name\":" + Quoted(entry.name) + ",\"score\":" + std::to_string(entry.score) + "}";
  }
  return out + "]";
}

// The canvas's colours back as colour numbers; -1 for a colour outside the palette.
std::optional<Frame> FrameOfImageData(const std::string& rgba) {
  if (rgba.size() != static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4)
    return std::nullopt;
  Frame frame;
  frame.scale = 1;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(rgba[4 * i + k]); };
    const std::uint32_t rgb =
        (std::uint32_t{byte(0)} << 16) | (std::uint32_t{byte(1)} << 8) | byte(2);
    frame.pixels[i] = -1;
    for (std::size_t colour = 0; colour < kPalette.size(); ++colour) {
      if (kPalette[colour] == rgb && byte(3) == 0xFF)
        frame.pixels[i] = static_cast<std::int8_t>(colour);
    }
  }
  return frame;
}

std::string FirstDifference(const Frame& seen, const Frame& expected) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (seen.At(x, y) != expected.At(x, y)) {
        std::ostringstream out;
        out << "pixel " << x << "," << y << " is " << seen.At(x, y) << ", expected "
            << expected.At(x, y);
        return out.str();
      }
    }
  }
  return "";
}

std::optional<std::string> PromptShown(const Frame& frame) {
  constexpr int kLeftWall = 237;
  for (const char* prompt : {"ANOTHER (Y/N)", "LEVEL (1-9)", "SHOW NEXT (Y/N)", "SOUND (Y/N)"}) {
    if (ShowsText(frame, 0, 10, prompt, 14, kLeftWall)) return prompt;
  }
  if (ShowsText(frame, 230, 70, "Your name?", 2)) return "Your name?";
  return std::nullopt;
}

bool LeftOfTheWellIsBlack(const Frame& frame) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < 237; ++x) {
      if (frame.At(x, y) != 0) return false;
    }
  }
  return true;
}

int Screen() {
  const auto frame = FrameOfImageData(ReadStdin());
  if (!frame) {
    std::cerr << "expected 640 x 480 RGBA bytes\n";
    return 2;
  }
  const Field field = FieldOf(*frame);
  const auto piece = FallingPiece(field, Field{});
  const auto next = PreviewKind(*frame);
  const auto score = ScoreShown(*frame);
  const auto prompt = PromptShown(*frame);
  std::string fault = "no piece alone in the well";
  if (piece && !next) fault = "no whole piece in the preview";
  if (piece && next) fault = FirstDifference(*frame, ExpectedScreen(*piece, *next));
  std::cout << "{\"piece\":";
  if (piece) {
    const auto successor = kPieceStates[static_cast<std::size_t>(piece->state)].successor;
    std::cout << "{\"state\":" << piece->state << ",\"column\":" << piece->column
              << ",\"row\":" << piece->row
              << ",\"kind\":" << kPieceStates[static_cast<std::size_t>(piece->state)].kind
              << ",\"turned\":" << (successor != 0 ? successor : piece->state) << "}";
  } else {
    std::cout << "null";
  }
  std::cout << ",\"cells\":" << OccupiedCells(field)
            << ",\"next\":" << (next ? std::to_string(*next) : "null")
            << ",\"score\":" << (score ? std::to_string(*score) : "null")
            << ",\"prompt\":" << (prompt ? Quoted(*prompt) : "null")
            << ",\"leftOfWellBlack\":" << (LeftOfTheWellIsBlack(*frame) ? "true" : "false")
            << ",\"fault\":" << Quoted(fault) << "}\n";
  return 0;
}

Table TableFromStdin() {
  const std::string bytes = ReadStdin();
  if (bytes.empty()) return BuiltInTable();
  return Decode(Bytes(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "greeting") {
    std::cout << kGreeting;
    return 0;
  }
  if (command == "summary" && argc == 4) {
    std::cout << Summary(std::stoi(argv[2]), std::stol(argv[3]), TableFromStdin());
    return 0;
  }
  if (command == "table") {
    std::cout << TableJson(TableFromStdin()) << "\n";
    return 0;
  }
  if (command == "low-table") {
    const Bytes bytes = Encode(LowTable());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
  }
  if (command == "retry-prompt") {
    std::cout << kSaveRetryPrompt;
    return 0;
  }
  if (command == "screen") return Screen();
  if (command == "unit") {
    std::cout << kUnitMilliseconds << "\n";
    return 0;
  }
  std::cerr << "usage: web_expectations greeting | summary GAMES SCORE | table | low-table | "
               "retry-prompt | screen | unit\n";
  return 2;
}
