#include "ImageList.h"

#include "base/core/LocaleNumber.h"

#include <algorithm>
#include <cmath>

namespace qm::images {

const std::vector<FixedImage>& fixedImages()
{
    static const std::vector<FixedImage> list = {
        {"Northern Aurora", 80},
        {"Southern Aurora", 81},
        {"Aurora Power", 34},
        {"Current MUF", 35},
        {"Global F2", 36},
        {"Global F2 - Centered at 0 Longitude", 37},
        {"T Index Map", 38},
        {"PCA (Riometer Data)", 39},
        {"Australia F2", 40},
        {"Fadeout", 41},
        {"Sun SOHO EIT 304", 42},
        {"Sun SOHO EIT 284", 43},
        {"Sun SOHO EIT 195", 44},
        {"Sun SOHO EIT 171", 45},
        {"Sun SOHO LASCO C2", 46},
        {"Sun SOHO LASCO C3", 47},
        {"Sun SOHO MDI Continuum", 48},
        {"Sun SOHO MDI Magnetogram", 49},
        {"Sun SDO AIA 335", 1170},
        {"Sun SDO AIA 304", 1171},
        {"Sun SDO AIA 211", 1172},
        {"Sun SDO AIA 193", 1173},
        {"Sun SDO AIA 171", 1174},
        {"Sun SDO AIA 131", 1175},
        {"Sun SDO AIA 094", 1176},
        {"Sun SDO AIA 1600", 1177},
        {"Sun SDO-B HMI Magnetogram", 1178},
        {"Sun SDO-F HMI Magnetogram", 1179},
        {"Sun STEREO Ahead 195", 1180},
        {"Sun STEREO Ahead171", 1181},
        {"Sun STEREO Ahead 284", 1182},
        {"Sun STEREO Ahead 304", 1183},
    };
    return list;
}

std::vector<ImageEntry> buildImageList(const std::vector<QString>& urlList, const std::vector<ExtraImage>& extras)
{
    std::vector<ImageEntry> out;
    for (const FixedImage& f : fixedImages()) {
        const size_t i = size_t(f.urlIndex);
        out.push_back({QString::fromLatin1(f.name), i < urlList.size() ? urlList[i] : QString()});
    }
    for (const ExtraImage& e : extras) {
        if (out.size() >= size_t(kMaxEntries))
            break;
        out.push_back({e.name, e.url});
    }
    return out;
}

QSizeF fitSize(QSize picture, QSize canvas)
{
    const double W = picture.width(), H = picture.height();
    const double Gw = canvas.width(), Gh = canvas.height();
    if (W <= 0 || H <= 0)
        return {};
    if (W <= Gw && H <= Gh) {
        if (Gh / H < Gw / W)
            return QSizeF(std::trunc(Gh * W / H), std::trunc(Gh));
        return QSizeF(std::trunc(Gw), std::trunc(Gw * H / W));
    }
    if (Gw / W < Gh / H)
        return QSizeF(Gw, Gw / W * H);
    return QSizeF(Gh / H * W, Gh);
}

int stepForward(int selected, int count, const std::function<bool(int)>& hasPicture)
{
    if (count <= 0)
        return -1;
    int row = selected < 0 || selected + 1 >= count ? 0 : selected + 1;
    for (int i = 0; i < 100 && !hasPicture(row); ++i)
        row = row + 1 >= count ? 0 : row + 1;
    return row;
}

int stepBack(int selected, int count, const std::function<bool(int)>& hasPicture)
{
    if (count <= 0)
        return -1;
    int row = selected <= 0 ? count - 1 : selected - 1;
    for (int i = 0; i < 100 && !hasPicture(row); ++i)
        row = row <= 0 ? count - 1 : row - 1;
    return row;
}

QPoint centredLabel(const QRect& canvas, QSize label)
{
    const double left = canvas.left() + canvas.width() / 2.0 - label.width() / 2.0;
    const double top = canvas.top() + canvas.height() / 2.0 - label.height() / 2.0;
    return QPoint(int(std::trunc(left)), int(std::trunc(top)));
}

int64_t cyclePeriodMs(int64_t seconds)
{
    const int64_t ms = seconds > INT64_MAX / 1000 ? INT64_MAX : seconds * 1000;
    return std::max<int64_t>(ms, 2000);
}

std::optional<int64_t> cycleSeconds(const QString& text, const QLocale& locale)
{
    if (text.trimmed().isEmpty())
        return 2;
    const std::optional<double> v = qm::typedNumber(text, locale);
    if (!v)
        return std::nullopt;
    const double t = std::trunc(*v);
    if (!(t >= 2))
        return 2;
    return t > 1e12 ? int64_t(1e12) : int64_t(t);
}

} // namespace qm::images
