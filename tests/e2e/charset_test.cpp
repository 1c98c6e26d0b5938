// The program in a terminal that is not UTF-8, as the player's locale says: a Latin-1 one gets the
// listing's names in Latin-1 and its typed letters are read from Latin-1; a character of the
// game's code page that the charset lacks shows as "?", and an ASCII terminal (LANG=C) gets no
// byte beyond ASCII at all.
#include <cstdlib>
#include <fstream>
#include <string>

#include "session.h"

namespace e2e {
namespace {

// The Latin-1 locale, made from the system's locale sources into a folder of the test's own (no
// locale but C.UTF-8 need be installed), and the game's environment for it.
class Latin1Locale {
 public:
  Latin1Locale() {
    const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                                (folder_.Path() / "en_US.ISO-8859-1").string() + "' 2>&1";
    made_ = std::system(command.c_str()) == 0;
    // glibc's newlocale keeps the LOCPATH it was given for good: a leak of the C library's,
    // once per run, that only a locale path brings.
    std::ofstream(folder_.Path() / "leaks.supp") << "leak:__newlocale\n";
  }
  bool Made() const { return made_; }
  std::map<std::string, std::string> Environment() const {
    return {{"LOCPATH", folder_.Path().string()},
            {"LC_ALL", "en_US.ISO-8859-1"},
            {"LSAN_OPTIONS", "suppressions=" + (folder_.Path() / "leaks.supp").string()}};
  }

 private:
  TempDirectory folder_;
  bool made_ = false;
};

// The low table with two names that are not ASCII: "Åsa" (code page 437: 0x8F), which Latin-1
// has (0xC5), and "Γeta" (0xE2), which it lacks.
Table NamesBeyondAscii() {
  Table table = LowTable();
  table[0].name = "\x8Fsa.......";
  table[1].name =
      "\xE2"
      "eta......";
  return table;
}

bool HasByteBeyondAscii(const std::string& bytes) {
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return true;
  }
  return false;
}

TEST(CharsetTest, ALatin1TerminalGetsLatin1AndItsTypedLettersAreRead) {
  const Latin1Locale locale;
  ASSERT_TRUE(locale.Made()) << "localedef could not make en_US.ISO-8859-1";
  SessionOptions options = WithFile(Encode(NamesBeyondAscii()));
  options.environment = locale.Environment();
  Session session(options);
  // "ä" as a Latin-1 terminal sends it: one byte, 0xE4; code page 437 has it as 0x84.
  session.PlayGameEndedAtOnce("\xE4sa\r");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  const Table expected = WithResult(NamesBeyondAscii(), {"\x84sa.......", 82});
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), Encode(expected));
  const std::string& bytes = session.Game().RawOutput();
  EXPECT_NE(bytes.find("\xE4sa.......  82"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\xC5sa.......  10"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("?eta......  9"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << "no UTF-8 in a Latin-1 terminal";
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(CharsetTest, AnAsciiTerminalGetsOnlyAscii) {
  SessionOptions options = WithFile(Encode(NamesBeyondAscii()));
  options.environment = {{"LC_ALL", "C"}};
  Session session(options);
  session.PlayGameEndedAtOnce("\r");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  const std::string& bytes = session.Game().RawOutput();
  EXPECT_NE(bytes.find("?sa.......  10"), std::string::npos) << bytes;
  EXPECT_FALSE(HasByteBeyondAscii(bytes)) << bytes;
}

}  // namespace
}  // namespace e2e
