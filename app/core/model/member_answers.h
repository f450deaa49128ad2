#pragma once

#include "app/core/model/json_bytes.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"

#include <QList>

// The two long answers of the member calls, read straight from their bytes into the records (no
// JSON tree, no JSON value per row), by the rules of the records' fromJson over a tree and with
// the same outcome: the same records, or ParseError where fromJson (or the tree parse before it)
// refuses the answer. Where a key comes twice, its last value counts, so a row at fault fails the
// answer only once the answer has ended without that list being given again.

// The detail answer, as MemberDetail::fromJson reads its tree.
MemberDetail readMemberDetail(const JsonBytes& bytes);

// The rows of a search answer ("memberInfos"), as memberInfosFromJson reads its tree.
QList<MemberInfo> readMemberInfos(const JsonBytes& bytes);
