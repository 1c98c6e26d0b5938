// What the page offers for recorded games (page_records.js): the record a player opened on the
// page, and a place to keep the last run's record for download.
#pragma once

extern "C" {

// 1 when the player opened a record on the page, written to the game's file `name`; else 0.
int quintar_page_opened_record(const char* name);
// The game's file `name`, when there is one, kept by the page as the last run's record.
void quintar_page_keep_record(const char* name);
// The replay of the opened record `name` is over, with this exit code; one refused before it
// began said why on the error stream, and the page shows the reason.
void quintar_page_record_played(const char* name, int exit_code);
}
