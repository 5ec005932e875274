#pragma once
// The result of a finished download as the report parsers take it.
#include "base/net/DownloadUrlClass.h"
#include "conditions/reports/core/Fetch.h"

inline qm::reports::FetchResult fetchResultOf(const DownloadUrlClass& t)
{
    return {t.e(), t.status(), t.GetLastErrorText(), t.str()};
}
