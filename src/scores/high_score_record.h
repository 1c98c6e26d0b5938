// "QUINTAR.HIS": ten entries, ranks 1 to 10 in order, each as its 15 bytes: the name's length
// byte, ten name bytes and the score, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game_state.h"

inline constexpr std::size_t kHighScoreRecordSize = 15;
inline constexpr std::size_t kHighScoreFileSize = kHighScoreRanks * kHighScoreRecordSize;
using HighScoreRecord = std::array<std::uint8_t, kHighScoreRecordSize>;

HighScoreRecord EncodeHighScore(const HighScoreEntry& entry);
// A length byte above 10 is cut to 10, so that nothing ever reads past the ten name bytes.
HighScoreEntry DecodeHighScore(const HighScoreRecord& record);

std::vector<std::uint8_t> EncodeHighScoreTable(const HighScoreRanks& table);
// Entries one record after another, in their order (the journal of a save in the making).
std::vector<std::uint8_t> EncodeHighScores(std::span<const HighScoreEntry> entries);
// Every whole record of `bytes`, in order; a part of one at the end is left out.
std::vector<HighScoreEntry> DecodeHighScores(std::span<const std::uint8_t> bytes);
// Each record taken byte for byte, in the order of the file.
HighScoreRanks DecodeHighScoreTable(std::span<const std::uint8_t, kHighScoreFileSize> bytes);
