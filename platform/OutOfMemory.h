#pragma once

#include <QString>

#include <cstdint>

// What the user is told when the system refuses the memory a command needs.
inline constexpr const char kOutOfMemory[] = "Out of memory.";

// "Out of memory." and the command that ran out of it, by its menu path ("File > Export > CAM
// Files"; a command in no menu by its number), then that it was abandoned.
QString OutOfMemoryText(std::uint32_t commandId);
// The same for work that is not a command, named by what the user did.
QString OutOfMemoryText(const QString& action);
