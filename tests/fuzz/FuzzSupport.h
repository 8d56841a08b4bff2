#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class CScriptedUiServices;
class CTavopcbDoc;

// What the fuzz targets share. Each target reads its input the way the program does and
// aborts on a broken promise, so libFuzzer reports it as a crash: a refused input leaves the
// document as it was, and a board that was accepted saves, opens again and saves the same
// bytes.

// Every target's LLVMFuzzerInitialize is the one of the support: InitFuzzEnvironment, then
// CheckSampleBoard.

// Sets up what the program has before it reads anything: an offscreen GUI application, the C
// locale, settings in a temporary folder, the stroke fonts of the build folder and UI services
// that answer every question at once and record what was shown.
void InitFuzzEnvironment(int* argc, char*** argv);

// The installed UI services; each target clears their record before its input.
CScriptedUiServices& FuzzUi();

// Writes the reason to stderr and aborts.
[[noreturn]] void FuzzFailure(const char* what);

// A path in this process's temporary folder (each fuzzing worker is a process of its own).
QString FuzzFilePath(const char* name);
// Writes the bytes to FuzzFilePath(name) and returns that path; aborts when it cannot.
QString WriteFuzzInput(const char* name, const std::uint8_t* data, std::size_t size);

// Makes the application object InitFuzzEnvironment installs: a QGuiApplication. A target whose
// reader needs widgets defines its own, which the linker takes instead of this weak one.
void MakeFuzzApplication(int* argc, char*** argv);

// Runs the connectivity rebuild as idle time does.
void SettleConnectivity(CTavopcbDoc& doc);

// The bytes a save would write after the idle rebuild; aborts when the board cannot be saved.
QByteArray SavedBytes(CTavopcbDoc& doc);

// Aborts with the reason unless the board saves the expected bytes; the expected and the
// actual bytes are left as expected.pcb and actual.pcb in the current folder.
void CheckSavesAs(CTavopcbDoc& doc, const QByteArray& expected, const char* what);

// The promise of an import into the sample board: refused, the board saves the sample's
// bytes; accepted, it saves, reopens and saves the same bytes.
void CheckImported(CTavopcbDoc& doc, bool accepted, const char* refusedWhat);

// Saves the board, opens the file in a new document as File > Open does and saves that:
// aborts unless the file opens without a message and both saves give the same bytes.
void CheckSaveReopenSave(CTavopcbDoc& doc);

// A small board built by the program's own classes (two footprints with labels, pads on
// nets across the footprints, tracks through a via, a filled plane) opened from its file,
// with its connectivity rebuilt.
std::unique_ptr<CTavopcbDoc> OpenSampleBoard();

// The sample board's file: the bytes an opened sample saves.
const QByteArray& SampleBoardBytes();
// Aborts unless an opened sample saves the bytes of its file.
void CheckSampleBoard();
