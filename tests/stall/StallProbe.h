#pragma once
// Shared by the stall probe's actions: a scratch folder for the program's
// files and the figures each action reports.
#include "tests/kit/StallMeter.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace qm::test {

// A fresh folder below which every program folder lies (config, data,
// documents), emptied at each call.
QString stallRoot(const QString& name);

// Reports one measured run: the event loop's longest stall and the time
// until the action was done, both in milliseconds.
void reportStall(benchmark::State& state, const StallResult& r);

} // namespace qm::test
