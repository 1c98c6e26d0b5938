// The game's window destroyed by another client (`xdotool windowclose`, a window manager's
// destroy) is a quit request, as the window's close button is: the game in play ends and
// counts, the table is saved and the summary printed. Xlib's own answer to the failed requests
// that every later call on the window meets would end the process at once on the main thread
// while the game thread runs, with nothing saved.
#pragma once

#include <SDL.h>

namespace sdl {

// Main thread, once SDL's video has started: takes over Xlib's answer to a failed request, which
// is then said nowhere. Nothing on other video drivers.
void QuitWhenX11WindowIsDestroyed();
// Main thread: the window whose loss is a quit, once it has its renderer (which may have made
// SDL replace it).
void WatchX11Window(SDL_Window* window);
// Main thread, just before SDL destroys the window: where another client destroyed it, SDL's
// hiding of it would wait for ever for the server to say it is unmapped (under a window manager
// SDL may read it as still mapped): that answer is put in its queue.
void AnswerForLostX11Window();
// Main thread, once the window is destroyed: the answers to every request made on it are heard
// first, while a failure among them is still taken as its loss; after SDL's end Xlib's own
// answer would be back.
void StopWatchingX11Window();

}  // namespace sdl
