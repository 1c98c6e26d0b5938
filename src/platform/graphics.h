// Opening and closing the graphics screen: on this machine, the game's window.
#pragma once

#include <string>

namespace graphics {

// Makes the display driver available. A negative result is the error code of the failure.
int RegisterDriver();

// Opens the graphics screen (the window) and resets the screen; Result() tells how it went.
void Open();

// The result code of the last Open or RegisterDriver, 0 for success; reading it clears it.
int Result();

// The message text for a result code.
std::string ErrorMessage(int code);

// Back to the text console; nothing happens when the screen is not open.
void Close();

}  // namespace graphics
