#pragma once

#include "backoffice/ledger_records.h"
#include "backoffice/result_code.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

struct MemberDetail;

// The JSON forms of the back office's answers, with the keys spelled exactly as the counter program reads
// them (mixed capitals included). Every row carries every key; counts and amounts are JSON integers, all
// other values text.
namespace ApiJson {

QJsonObject envelope(ResultCode code);
QJsonObject memberRow(const MemberRow& member);
// The whole detail answer as JSON text, written row by row (thousands of rows for a long history). In a
// coupon row, "conF_DTIME" is the use time of a used coupon, "기한 만료" for an issued coupon that has lapsed
// at now, and empty otherwise.
QByteArray memberDetail(const MemberDetail& detail, const QDateTime& now);

} // namespace ApiJson
