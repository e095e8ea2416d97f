#pragma once
// Why something failed, in Italian, whatever the system's language: libcurl's result codes and
// the reasons of file operations each go through one table here, so every layer above shows the
// same words for the same fault.
#include <QFileDevice>
#include <QString>

namespace platform::reason {

// The Italian reason of a libcurl result code (CURLcode), lower case, without a full stop.
QString curl(int curlCode);
// The same for a transfer that sends a file. One cut short was not sent whole: a failure after the
// server opened the file (`begun`, its 1xx reply) says so first, whatever broke the transfer,
// but for `CURLE_QUOTE_ERROR`, a command after a whole transfer.
QString curlSending(int curlCode, bool begun);

// The Italian reason of a C library error number (errno).
QString errnoText(int error);

// The Italian reason of a failed file operation: from the error number behind Qt's (English or
// system-language) text when there is one, else from the kind of failure.
QString file(QFileDevice::FileError kind, const QString& qtText);
QString file(const QFileDevice& device);

// The same for operations that give only a text (QTemporaryDir, QLockFile ...).
QString systemError(const QString& qtText);

// " (risposta del server: <line>)" when `line`, a server's last reply, is a refusal (4xx, 5xx):
// the detail a support person needs after the Italian reason. Empty otherwise.
QString serverReply(const QByteArray& line);

}  // namespace platform::reason
