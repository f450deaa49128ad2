/*
 * Turns decoded requests into replies for the counter program. Each handler first checks the shape
 * of its input and answers 400 if a required member is missing or has the wrong type, then hands
 * the values to the ledger or the store and wraps the outcome in the common envelope. Handlers
 * that change data pass on the actor taken from the session, so authenticate must have filled the
 * session before they run. Sign-in is split around a password check that the caller performs
 * between beginSignIn and finishSignIn.
 */
#include "backoffice/backoffice_api.h"

#include "backoffice/api_json.h"
#include "backoffice/backoffice_store.h"
#include "backoffice/password_hasher.h"
#include "backoffice/stamp_ledger.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>

namespace {

// Goods lines with any other code must still have a valid count, but add nothing to the sum
// compared with the total.
const QString stampProductCode = QStringLiteral("99990001");

// The free texts a client may have stored, bounded like every other text the back office keeps.
constexpr qsizetype maximumJoinTypeLength = 10;
// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic plane
// counts as two.
constexpr qsizetype maximumMemoLength = 200;

// The text members a body must have; any of them missing or not text makes the body malformed.
bool hasTextMembers(const QJsonObject& body, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // An empty string passes, so handlers that need a value, such as an order number, test for
        // emptiness themselves.
        if (!body.value(QLatin1String(key)).isString())
            return false;
    }
    return true;
}

// Optional text members may be absent or null, but not of another type, nor longer than maximumLength.
bool optionalText(const QJsonObject& body, const char* key, QString* out = nullptr,
                  qsizetype maximumLength = -1) {
    // When the member is absent or null, out is left untouched, so the caller's initial value is
    // the default.
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    if (maximumLength >= 0 && value.toString().size() > maximumLength)
        return false;
    if (out)
        *out = value.toString();
    return true;
}

// Gives an empty string for a member that is missing or not text. Handlers therefore check the
// shape first, and an optional member left out reaches the ledger as empty text.
QString text(const QJsonObject& body, const char* key) {
    return body.value(QLatin1String(key)).toString();
}

// Reads the session without testing it, so it may be called only for requests that carry one.
Actor actorOf(const ApiRequest& request) {
    return Actor{request.session->userId, request.session->shopCd};
}

ApiReply badRequest() {
    return BackofficeApi::refusal(400, ResultCode::BadRequest);
}

// A refusal by the ledger still answers 200, with only the envelope. numberKey is the key under
// which the confirmation number goes out, "stP_CONF_NO" for stamp grants and "conF_NO" for coupon
// uses.
ApiReply fromOutcome(const LedgerOutcome& outcome, const char* numberKey) {
    QJsonObject body = ApiJson::envelope(outcome.code);
    if (outcome.code == ResultCode::Ok) {
        body.insert(QLatin1String(numberKey), outcome.confirmationNo);
        body.insert("mbrSn", QString::number(outcome.mbrSn));
        body.insert("issuedCouponCount", outcome.issuedCoupons);
    }
    return ApiReply{200, body};
}

// The stamp count of a grant: "total_product_cnt" as a decimal integer. When goods lines are given, the
// count of every line must be a whole number from 1 to the most one grant may hold, and the counts of the
// stamp product's lines must add up to the total. A line that is not an object with a numeric count makes the
// body malformed.
std::optional<int> stampCount(const QJsonObject& body, bool* malformed) {
    bool ok = false;
    // Surrounding blanks are accepted, so " 3 " gives 3, while "3.5" or an empty text leaves ok
    // false. That is not malformed: the function returns nothing, but the flag stays unset.
    const int count = text(body, "total_product_cnt").trimmed().toInt(&ok);
    const QJsonValue goods = body.value("goods");
    if (goods.isUndefined() || goods.isNull())
        return ok ? std::optional(count) : std::nullopt;
    if (!goods.isArray()) {
        *malformed = true;
        return std::nullopt;
    }
    bool countsValid = true;
    qint64 goodsCount = 0; // at most 99 per line: no overflow within a 64 KiB body
    for (const QJsonValue& line : goods.toArray()) {
        if (!line.isObject() || !line.toObject().value("count").isDouble()) {
            *malformed = true;
            return std::nullopt;
        }
        const double lineCount = line.toObject().value("count").toDouble();
        if (!(lineCount >= 1 && lineCount <= StampLedger::maximumStampsPerGrant) ||
            lineCount != std::floor(lineCount)) {
            // The loop goes on after a bad count, because a later line of the wrong shape must
            // still make the whole body malformed.
            countsValid = false;
            continue;
        }
        if (line.toObject().value("code").toString() == stampProductCode)
            goodsCount += static_cast<qint64>(lineCount);
    }
    // A total of "3" with stamp lines of 1 and 2 and another product's line of 5 gives 3. The same
    // total with an empty goods array sums to 0 and gives nothing.
    if (!ok || !countsValid || goodsCount != count)
        return std::nullopt;
    return count;
}

} // namespace

// Keeps references to the store, the ledger and the tokens, which must outlive this object. The
// hasher is used only here, to make the decoy hash once instead of at each sign-in.
BackofficeApi::BackofficeApi(BackofficeStore& store, StampLedger& ledger, const SessionTokens& tokens,
                             const PasswordHasher& hasher, VersionSettings version)
    : m_store(store)
    , m_ledger(ledger)
    , m_tokens(tokens)
    , m_version(std::move(version))
    , m_decoyHash(hasher.hash(QStringLiteral("decoy"))) {}

ApiReply BackofficeApi::refusal(int status, ResultCode code) {
    return ApiReply{status, ApiJson::envelope(code)};
}

std::optional<StaffSession> BackofficeApi::authenticate(const QByteArray& authorization,
                                                        const QDateTime& now) const {
    // The scheme word is case-insensitive in HTTP; a blank separates it from the token.
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The length test comes first because first() needs that many bytes; it also turns away a
    // header that has the scheme but no token.
    if (authorization.size() <= scheme.size() ||
        QByteArrayView(authorization).first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    auto session = m_tokens.verify(QByteArrayView(authorization).sliced(scheme.size()).trimmed(), now);
    if (!session)
        return std::nullopt;
    // An account removed or moved to another shop loses its tokens at once.
    const auto staff = m_store.staff(session->userId);
    // The account is looked up again on each call, so the token alone never decides.
    if (!staff || staff->shopCd != session->shopCd)
        return std::nullopt;
    return session;
}

// Never says whether the id exists: an unknown one also yields a check to run, with the decoy hash
// and an empty staff, and finishSignIn refuses it.
std::variant<ApiReply, PasswordCheck> BackofficeApi::beginSignIn(const ApiRequest& request) const {
    if (!hasTextMembers(request.body, {"userid", "password"}))
        return badRequest();
    auto staff = m_store.staff(text(request.body, "userid"));
    // The hash is copied out before staff is moved into the result below.
    QString storedHash = staff ? staff->passwordHash : m_decoyHash;
    return PasswordCheck{.password = text(request.body, "password"),
                         .storedHash = std::move(storedHash),
                         .staff = std::move(staff)};
}

ApiReply BackofficeApi::finishSignIn(const PasswordCheck& check, bool passwordMatches,
                                     const QDateTime& now) const {
    // Both conditions are needed. The decoy is the hash of a fixed word, so typing that word with
    // an unknown id would match, and only the missing staff row refuses it.
    if (!check.staff || !passwordMatches)
        return refusal(401, ResultCode::BadCredentials);
    const StaffRow& staff = *check.staff;
    const auto shop = m_store.shop(staff.shopCd);
    // A shop that is not found leaves the name empty and does not stop the sign-in. The token and
    // expiry fields stay empty here; issue gets the current time separately.
    const StaffSession session{
        .userId = staff.userId,
        .userSn = QString::number(staff.userSn),
        .shopCd = staff.shopCd,
        .shopNm = shop ? shop->shopNm : QString(),
        .userToken = {},
        .expiresAt = {},
    };
    QJsonObject body = ApiJson::envelope(ResultCode::Ok);
    body.insert("token", QString::fromLatin1(m_tokens.issue(session, now)));
    return ApiReply{200, body};
}

ApiReply BackofficeApi::searchMember(const ApiRequest& request) {
    if (!hasTextMembers(request.body, {"hp"}) || !optionalText(request.body, "mbrSn"))
        return badRequest();
    // Anchored, so the whole text must be four digits: "1234" passes, "12345" and "123a" do not.
    static const QRegularExpression fourDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    const QString lastFour = text(request.body, "hp");
    QJsonArray rows;
    // Wrong digits are a refusal of the call's own rules, not a malformed body, so the answer is
    // 200 and still carries an empty "memberInfos" list.
    if (!fourDigits.match(lastFour).hasMatch()) {
        QJsonObject body = ApiJson::envelope(ResultCode::InvalidSearchDigits);
        body.insert("memberInfos", rows);
        return ApiReply{200, body};
    }
    for (const MemberRow& member : m_ledger.searchMembers(lastFour))
        rows.append(ApiJson::memberRow(member));
    QJsonObject body = ApiJson::envelope(ResultCode::Ok);
    body.insert("memberInfos", rows);
    return ApiReply{200, body};
}

ApiReply BackofficeApi::memberDetailInfo(const ApiRequest& request) {
    // JSON keys are case-sensitive: this call requires "mbrsn", while searchMember takes an
    // optional "mbrSn".
    if (!hasTextMembers(request.body, {"hp", "mbrsn"}))
        return badRequest();
    const auto detail =
        m_ledger.memberDetail(text(request.body, "hp"), text(request.body, "mbrsn"), request.now);
    // Unlike the ledger's refusals elsewhere, an unknown member answers with status 404.
    if (!detail)
        return refusal(404, ResultCode::MemberNotFound);
    // The same moment serves the ledger query and the rendering, so lapsed markers and day counts
    // match the data read.
    return ApiReply::encoded(200, ApiJson::memberDetail(*detail, request.now));
}

ApiReply BackofficeApi::addTempMember(const ApiRequest& request) {
    QString joinType;
    if (!hasTextMembers(request.body, {"hp"}) ||
        !optionalText(request.body, "joinType", &joinType, maximumJoinTypeLength))
        return badRequest();
    // joinType is still empty here if the client left it out.
    const LedgerOutcome outcome =
        m_ledger.addTempMember(text(request.body, "hp"), joinType, actorOf(request), request.now);
    QJsonObject body = ApiJson::envelope(outcome.code);
    if (outcome.code == ResultCode::Ok)
        body.insert("mbrSn", QString::number(outcome.mbrSn));
    return ApiReply{200, body};
}

ApiReply BackofficeApi::stampSave(const ApiRequest& request) {
    QString memo;
    if (!hasTextMembers(request.body, {"brand_id", "branch_id", "order_no", "hp", "total_product_cnt"}) ||
        !optionalText(request.body, "memo", &memo, maximumMemoLength) ||
        text(request.body, "order_no").isEmpty())
        return badRequest();
    bool malformed = false;
    const auto count = stampCount(request.body, &malformed);
    // Tested before count, because an empty count has two meanings: a malformed body, answered
    // 400, or a number that breaks the rules, which goes on to the ledger.
    if (malformed)
        return badRequest();
    // A count that could not be accepted is passed as 0, so the outcome comes from the ledger and
    // keeps the usual envelope.
    const StampGrantRequest grant{
        .brandId = text(request.body, "brand_id"),
        .branchId = text(request.body, "branch_id"),
        .orderNo = text(request.body, "order_no"),
        .hp = text(request.body, "hp"),
        .count = count.value_or(0),
        .memo = memo,
    };
    return fromOutcome(m_ledger.grantStamps(grant, actorOf(request), request.now), "stP_CONF_NO");
}

ApiReply BackofficeApi::stampSaveCancel(const ApiRequest& request) {
    // Here the order number is required and the confirmation number optional; couponUseCancel has
    // it the other way round.
    if (!hasTextMembers(request.body, {"order_no"}) || !optionalText(request.body, "conf_no"))
        return badRequest();
    return fromOutcome(m_ledger.cancelGrant(text(request.body, "order_no"), text(request.body, "conf_no"),
                                            actorOf(request), request.now),
                       "stP_CONF_NO");
}

ApiReply BackofficeApi::couponUse(const ApiRequest& request) {
    // The coupon number arrives as "barcode_no" and becomes cpnNo in the ledger request.
    if (!hasTextMembers(request.body, {"brand_id", "branch_id", "order_no", "hp", "barcode_no"}) ||
        text(request.body, "order_no").isEmpty())
        return badRequest();
    const CouponUseRequest use{
        .brandId = text(request.body, "brand_id"),
        .branchId = text(request.body, "branch_id"),
        .orderNo = text(request.body, "order_no"),
        .hp = text(request.body, "hp"),
        .cpnNo = text(request.body, "barcode_no"),
    };
    return fromOutcome(m_ledger.useCoupon(use, actorOf(request), request.now), "conF_NO");
}

ApiReply BackofficeApi::couponUseCancel(const ApiRequest& request) {
    if (!hasTextMembers(request.body, {"conf_no"}) || !optionalText(request.body, "order_no"))
        return badRequest();
    return fromOutcome(m_ledger.cancelCouponUse(text(request.body, "order_no"), text(request.body, "conf_no"),
                                                actorOf(request), request.now),
                       "conF_NO");
}

// Uses only the query and the configured version, never the session. The name must match exactly,
// including case; one that is left out reads as empty text.
ApiReply BackofficeApi::agentVersionInfo(const ApiRequest& request) {
    const QString agentNm = request.query.queryItemValue(QStringLiteral("agent_nm"), QUrl::FullyDecoded);
    if (agentNm != m_version.agentNm) {
        QJsonObject body = ApiJson::envelope(ResultCode::UnknownAgent);
        // Sends back the name the client asked for, not the configured one.
        body.insert("agentNm", agentNm);
        return ApiReply{200, body};
    }
    QJsonObject body = ApiJson::envelope(ResultCode::Ok);
    body.insert("agentNm", m_version.agentNm);
    body.insert("latestVer", m_version.latestVersion);
    body.insert("downloadUrl", m_version.downloadUrl);
    return ApiReply{200, body};
}
