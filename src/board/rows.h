// Full rows after a landing, their pay, and the score on the screen.
#pragma once

void ClearCompletedRows();
