// What the page offers the game: its terminal, its canvas, its sound, its storage and its event
// loop. Implemented in JavaScript (page_services.js); every call runs on the page's one thread.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The page's terminal shows these bytes, as a real terminal would.
void quintar_page_write(const char* bytes, std::size_t length);

// The canvas appears (1) or goes away (0), and takes or gives back the keyboard focus.
void quintar_page_show_screen(int shown);
// 1 when the page can draw the screen; 0, with the reason in `message`, when it cannot.
int quintar_page_screen_available(char* message, std::size_t capacity);

// The speaker sounds `hertz` (0: silence) from the moment `at_milliseconds` of the page's clock.
void quintar_page_tone(int hertz, double at_milliseconds);

// The page's storage and the game's files: `name` as stored is put among the game's files before
// the game starts (asynchronous: a journal that a tab gone left behind is taken in first, under
// the lock the page's tabs share). The entries a save is about to put in go to this tab's journal
// at once (`quintar_page_journal`, in the game's file's records). A save begins by waiting for
// the lock (asynchronous; at once while the page goes away, when the browser waits for nothing)
// and putting the file as stored now among the game's files: 0, or 5 when the storage takes
// nothing now. It ends by storing the game's file (`keep` 1; 0 when the storage refused it, else
// 1), which then holds the tab's journal, and releasing the lock.
void quintar_page_load_file(const char* name);
void quintar_page_journal(const char* name, const std::uint8_t* entries, std::size_t length);
int quintar_page_begin_save(const char* name);
int quintar_page_end_save(const char* name, int keep);

// The game's clock in milliseconds: the page's own, stopped while the page is hidden, so that
// the game stands still behind another tab and goes on where it was.
double quintar_page_now();

// The game yields to the browser until the game's clock reaches `deadline_milliseconds`, or
// until the page wakes it (a quit). Asynchronous: the game's stack is kept meanwhile.
void quintar_page_sleep_until(double deadline_milliseconds);
// The game yields to the browser for one turn of its event loop (to paint, to take keys).
void quintar_page_give_way();
// The game yields to the browser until a key arrives or the page wakes it.
void quintar_page_wait_for_key();

// The run is over, with this exit code: the page says so and offers another one.
void quintar_page_run_ended(int exit_code);
}
