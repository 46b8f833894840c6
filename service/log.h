#pragma once
// The console's trace of what went wrong on the request road: transport errors with their text,
// HTTP statuses other than 2xx, replies that were not one JSON object, exceptions caught in
// workers and hand-backs. A line is redacted, stamped and queued; a thread of the log's own
// writes it out, so no caller (the UI thread least of all) waits for the output.
//
// Redaction, on every line: the values of members and settings named like a password, token,
// sign, key, secret or the envelope's data ("pwd":"...", token=...) become "***", runs of 32 or
// more hex digits (envelope data, signs, sign input) become "<hex>", and so does every value
// named with forbidInLog (the signing secret), wherever it stands.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kd {

// Writes one finished line (no line break) somewhere; runs on the log's thread.
using LogSink = std::function<void(const std::string& line)>;
// The default sink writes to standard error; an empty sink puts it back.
void setLogSink(LogSink sink);

// Every line the sink gets is also appended to this file (empty: no file). Its folders are made
// when missing, readable by their owner only; the folder that holds the file and the file are
// made so whatever they were before. Once the file would pass `maxBytes` it becomes "<path>.1"
// (replacing an older one) and a new file is begun, so the log keeps at most about twice that.
// A file that cannot be opened is left out, never retried, and one line on the sink says why:
// the file or its folder is a symbolic link (never followed), or the system's reason (a folder
// or file of another user, a folder it may not write, a file where a folder should be).
void setLogFile(std::string path, std::uintmax_t maxBytes = std::uintmax_t{1} << 20);
// Where the console keeps its log: "kestrel-deck/console.log" under $XDG_STATE_HOME when that
// is an absolute path, else under ~/.local/state; empty when neither is known.
std::string defaultLogFilePath();

// Queues "<local time> <area>: <text>" (area: "http", "api", "worker", "ui", ...). Never waits for
// the output and never throws; lines beyond a bounded backlog are counted and dropped.
void logLine(std::string_view area, std::string_view text);

// Waits until every line queued so far has reached the sink (and a file set before has been
// opened); false when the limit ran out.
bool flushLog(std::chrono::milliseconds limit);

// A value that never reaches a log line, wherever it appears (the signing secret).
void forbidInLog(std::string value);

// The text as logLine writes it: redacted, and cut after a few thousand bytes.
std::string redactForLog(std::string_view text);

}  // namespace kd
