#include "ExtraImages.h"

#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/UnsavedFiles.h"

#include <QFileInfo>

namespace qm::images {

QString extraImagesPath() { return qm::Paths::appDataFile(QStringLiteral("ExtraImages.txt")); }

std::vector<ExtraImage> parseExtraImages(const QByteArray& text)
{
    std::vector<ExtraImage> out;
    QList<QByteArray> lines = text.split('\n');
    if (!text.isEmpty() && text.endsWith('\n'))
        lines.removeLast();
    if (text.isEmpty())
        lines.clear();
    auto value = [](const QByteArray& line) {
        return QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
    };
    for (qsizetype i = 0; i < lines.size(); i += 2)
        out.push_back({value(lines[i]), i + 1 < lines.size() ? value(lines[i + 1]) : QString()});
    return out;
}

QByteArray extraImagesText(const std::vector<ExtraImage>& images)
{
    QByteArray out;
    for (const ExtraImage& im : images)
        out += im.name.toUtf8() + '\n' + im.url.toUtf8() + '\n';
    return out;
}

namespace {
ExtraImagesRead limited(std::vector<ExtraImage> images, size_t limit)
{
    ExtraImagesRead r;
    r.images = std::move(images);
    if (r.images.size() > limit) {
        r.leftOut = r.images.size() - limit;
        r.images.resize(limit);
    }
    return r;
}
} // namespace

ExtraImagesRead readExtraImages(const QString& path, size_t limit)
{
    if (!QFileInfo(path).isFile())
        return {};
    QByteArray bytes;
    if (!qm::readWholeFile(path, bytes)) {
        ExtraImagesRead r;
        r.damaged = true;
        return r;
    }
    return limited(parseExtraImages(bytes), limit);
}

ExtraImagesRead currentExtraImages(const qm::UnsavedFiles& unsaved, size_t limit, const QString& path)
{
    if (const QByteArray* kept = unsaved.kept(path))
        return limited(parseExtraImages(*kept), limit);
    return readExtraImages(path, limit);
}

bool writeExtraImages(const std::vector<ExtraImage>& images, QString* error, const QString& path)
{
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    return qm::writeFileAtomically(path, extraImagesText(images), error);
}

} // namespace qm::images
