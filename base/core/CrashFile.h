#pragma once
// The crash-progress file "Quillmere crash info.txt" in the Preferences folder:
// one line per start-up step and window opening, deleted at a normal close,
// so a file found on disk comes from a run that did not end normally.
#include <QString>

namespace qm::crash {

QString filePath();

// Appends one line (the text and a line end) and closes the file again.
// An input/output error drops the line silently.
void appendLine(const QString& step);

enum class DeleteResult { NoFile, Deleted, Failed };
DeleteResult deleteFile();

} // namespace qm::crash
