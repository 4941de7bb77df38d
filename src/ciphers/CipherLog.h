// Where the cipher library reports its failures: one line per failure, never the data or key.
#pragma once

void LogCipherError(const char* operation, const char* text);
