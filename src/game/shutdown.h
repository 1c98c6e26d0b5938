// Back to the console, the table saved, the summary and the closing lines.
#pragma once

void ShutDown();
