// What wakes the main thread while the window is open: a request of the game, its end, the
// first change of the screen after the main thread asked to hear of one, and the game's next
// wait after it drew: its drawing is whole then. A descriptor of our
// own rather than an event pushed into SDL's queue: SDL wakes its wait by sending an X event to
// the window, which may have just been destroyed when the game ends, and Xlib then ends the
// program with its own error.
#pragma once

namespace sdl::wake_up {

// For poll: readable once rung.
int Descriptor();
// Any thread.
void Ring();
// Main thread, after waking: the rings so far are heard.
void Clear();
// Main thread, before sleeping: the next change of the screen rings, once.
void OnNextScreenChange();

// Game thread, as it begins to wait (a pause, a key): when it drew since it last waited, its
// drawing is whole, and this rings.
void GameWaits();
// Main thread: whether the game has waited since it last drew; the answer is taken, so that the
// next drawing waits for the next wait.
bool TakeDrawingDone();

}  // namespace sdl::wake_up
