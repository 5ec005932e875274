#pragma once
// The extra images file "ExtraImages.txt" in the application-data folder:
// two lines per image, its name then its URL, every line ended by a line
// end; an empty list is an empty file. Values are whole lines, untrimmed.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <limits>
#include <vector>

namespace qm {
class UnsavedFiles;
}

namespace qm::images {

struct ExtraImage {
    QString name;
    QString url;
    bool operator==(const ExtraImage&) const = default;
};

// Where the file lies.
QString extraImagesPath();

// The pairs of a file's text, in file order: lines taken two at a time; a
// line end at the very end begins no further line; a last pair without its
// URL line gets an empty URL. "\r\n" line ends read like "\n".
std::vector<ExtraImage> parseExtraImages(const QByteArray& text);
QByteArray extraImagesText(const std::vector<ExtraImage>& images);

struct ExtraImagesRead {
    std::vector<ExtraImage> images;
    size_t leftOut = 0;     // pairs past the limit, not read
    bool damaged = false;   // the file is there but could not be read whole: no images
};
// Reads the file; no file gives no images. A file that cannot be opened or
// read to its end gives none either, and is marked damaged: it is not an
// empty list that a save may write over.
ExtraImagesRead readExtraImages(const QString& path = extraImagesPath(),
                                size_t limit = std::numeric_limits<size_t>::max());
// What the list holds now: what a failed save kept (newer than the file),
// else the file's.
ExtraImagesRead currentExtraImages(const qm::UnsavedFiles& unsaved,
                                   size_t limit = std::numeric_limits<size_t>::max(),
                                   const QString& path = extraImagesPath());
// Replaces the file with the images (through a temporary file, so a failed
// write leaves the old one). False and a sentence in error on failure.
bool writeExtraImages(const std::vector<ExtraImage>& images, QString* error = nullptr,
                      const QString& path = extraImagesPath());

} // namespace qm::images
