#pragma once
// GoogleTest's printer for the core's Shift-JIS: failure messages (an escaped exception's
// text, a compared byte string) that are not UTF-8 are printed converted to UTF-8.

namespace morilo::test {

// Call after InitGoogleTest.
void PrintFailuresInUtf8();

} // namespace morilo::test
