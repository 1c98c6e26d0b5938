// The speaker as the page's square wave: each change goes to the page with the moment the game
// made it, and the page plays it that much later than it happened, so that every tone keeps its
// length however late the browser runs the script.
#include "platform/speaker.h"

#include "platform/web/page.h"

namespace speaker {

void Sound(int hertz) {
  quintar_page_tone(hertz, quintar_page_now());
}

void NoSound() {
  quintar_page_tone(0, quintar_page_now());
}

}  // namespace speaker
