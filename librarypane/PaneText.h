#pragma once

#include "platform/CUiServices.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The pattern with each "%s" replaced by the next argument, as the string table's messages
// are written.
QString FormatPercentS(const QString& pattern, const QStringList& args);
// A string-table message with its arguments, with the exclamation icon unless told.
MsgResult ShowPaneMessage(std::uint32_t stringId, const QStringList& args = {},
                          MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Warning);
// "Cannot rename %s\nReason: " or "Cannot create folder %s\nReason: " with the name and the
// system's text for the error ("Unknown Error!" without one).
void ShowFileError(const char* pattern, const QString& name, int error);
