#pragma once
// Reads a text menu (as WriteTextMenu writes it, or written by hand) into a menu file. The rights of a
// text menu come from its text rights file (ReadRightsText), read separately.

#include <istream>
#include <memory>
#include <string>

#include "menu/MenuOptions.h"
#include "menu/ParsedStream.h"

namespace kelmo::menu {

class TMenuFile;

// Fills an empty TMenuFile (TMenuFile::CreateEmpty) from the named text menu. Each syntax error goes to
// the handler: Ignore goes on after the offending token, Cancel (and the default without a handler) throws
// ESyntaxError ("Błąd składniowy"); the caller then discards the partly filled file. A file that cannot be
// opened throws std::system_error. On every path the rights lists are left empty, 100 % progress is
// reported and the code pages are set back to Mazovia files and a Windows 1250 program.
// Returns true when the end of the text was reached.
bool ReadTextMenu(TMenuFile& file, const std::string& fileName, const SyntaxErrorHandler& handler = {},
                  const TProgressProc& progress = {});
// The same from a stream (text held in memory).
bool ReadTextMenu(TMenuFile& file, std::unique_ptr<std::istream> input, const SyntaxErrorHandler& handler = {},
                  const TProgressProc& progress = {});

// A new menu file read from a text menu; nothing is returned when the read fails (the error propagates).
std::unique_ptr<TMenuFile> LoadTextMenu(const std::string& fileName, const SyntaxErrorHandler& handler = {},
                                        const TProgressProc& progress = {});

} // namespace kelmo::menu
