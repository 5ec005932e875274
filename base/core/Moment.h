#pragma once
// Stored timestamps: seconds from 1904-01-01 00:00 to a wall-clock date and
// time (no zone is applied: a stored moment names a calendar day and time).
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qm {

double momentOf(const QDate& date, const QTime& time = QTime(0, 0));
double momentOf(const QDateTime& dateTime);
// The moment as a date and time, kept as UTC so no daylight-saving rule moves it.
QDateTime momentDateTime(double moment);

} // namespace qm
