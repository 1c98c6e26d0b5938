// One entry of "QUINTAR.HIS" as its 15 bytes: the name's length byte, ten name bytes and the
// score, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game_state.h"

inline constexpr std::size_t kHighScoreRecordSize = 15;
using HighScoreRecord = std::array<std::uint8_t, kHighScoreRecordSize>;

HighScoreRecord EncodeHighScore(const HighScoreEntry& entry);
// A length byte above 10 is cut to 10, so that nothing ever reads past the ten name bytes.
HighScoreEntry DecodeHighScore(const HighScoreRecord& record);
