// The agency's products and pages: each reader gets the same bytes.
#include "fuzz/FuzzInput.h"
#include "conditions/current/core/Feeds.h"
#include "conditions/graphs/core/OrderedJson.h"
#include "conditions/graphs/core/SpaceCharts.h"
#include "conditions/reports/core/Alerts.h"
#include "conditions/reports/core/DailyIndices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    GoesXrayClass xray;
    QDateTime last;
    qm::graphs::readXrayProduct(b, xray, last);
    qm::graphs::readKIndexProduct(b);
    qm::graphs::readSolarFluxPage(b);
    qm::graphs::orderedArrayOfObjects(b);
    qm::conditions::parseWWV(b);
    qm::conditions::lastSunspotNumber(b);
    qm::conditions::newestSolarWind(b);
    qm::conditions::readMagnetometer(b);
    GoesXrayClass flare;
    qm::conditions::readLatestFlare(b, flare);
    qm::reports::ParseAlertsData(b);
    qm::reports::ParseSolarData(b);
    qm::reports::ParseGeomagneticData(b);
    return 0;
}
