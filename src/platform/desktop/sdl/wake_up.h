// What wakes the main thread while the window is open: a request of the game, its end, and the
// first change of the screen after the main thread asked to hear of one. A descriptor of our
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

}  // namespace sdl::wake_up
