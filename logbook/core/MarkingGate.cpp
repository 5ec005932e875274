#include "MarkingGate.h"

namespace qm::logbook {

namespace {
MarkingRunFactory& factoryOf(Band band)
{
    static MarkingRunFactory factories[3];
    return factories[int(band)];
}
} // namespace

void setMarkingRunFactory(Band band, MarkingRunFactory factory) { factoryOf(band) = std::move(factory); }

const MarkingRunFactory& markingRunFactory(Band band) { return factoryOf(band); }

bool MarkingGate::request()
{
    if (run_)
        return false;
    const MarkingRunFactory& make = factoryOf(band_);
    if (!make)
        return false;
    run_ = make();
    if (!run_)
        return false;
    run_->start();
    return true;
}

void MarkingGate::tick()
{
    if (run_ && run_->done())
        run_.reset();
}

} // namespace qm::logbook
