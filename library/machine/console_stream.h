// The plain console stream on standard output. Every program's console output goes
// through it (the text screen's echo, text files on the console before a text device
// takes over, the font tools' lines); nothing prints through the C library's streams.
// Bytes are gathered, as the CRT device's 128-byte buffer gathers them, and handed on at
// each line end (standard_output.h gathers further when that is no terminal).
//
// Colours and line clearing become SGR and erase sequences when standard output is a
// terminal other than TERM=dumb, sent only when the colour changes; a pipe or file gets
// neither, nor does a terminal without colours (a vt100) get colours. Light grey on
// black is the terminal's own default look (SGR 0) and a black ground its own ground,
// so the text suits a light theme too. On any terminal, bytes from 80h and the control
// characters other than CR, LF, BS and TAB show as their code page 437 glyphs, so a
// program's data cannot drive the terminal; a pipe or file gets the bytes as they are.
// While a full-screen front-end holds that terminal the stream waits and follows once
// it has been given back.
#pragma once

#include <cstdint>
#include <string_view>

namespace velkore::machine::console {

void Write(std::string_view bytes);
void SetAttribute(std::uint8_t attribute);
void ClearToLineEnd();
void EndLine();  // also flushes
// Back to the start of the line to write it over: a carriage return on a terminal; in a
// pipe, where nothing can be written over, the line is ended instead.
void ReturnToLineStart();
bool AtLineStart();
void Flush();
// Writes what waited while the front-end held the terminal (the display, once it has
// given the terminal back).
void WriteHeldOutput();
// Whether standard output is a terminal, where a line can be written over.
bool IsTerminal();
// The rows of the terminal standard output is, 0 when it is no terminal (a pipe, a
// file) or does not say: where a program pages its output, and whether it should.
int TerminalRows();
// A line on standard error, after what waits for standard output: shown in code page 437
// as Write shows text when standard error is a terminal, the bytes as they are elsewhere.
void ErrorLine(std::string_view text);

}  // namespace velkore::machine::console
