// The questions between games; true for another one.
#pragma once

bool AskAnotherGame();
