#include "app/core/model/stamp_info.h"

#include "app/core/model/json_fields.h"

StampInfo StampInfo::fromJson(const nlohmann::json& json) {
    using namespace JsonFields;
    requireObject(json, "a stamp row");
    // "idx" is not kept but must be a number, of any size: it is the server's row number. Texts never
    // fault, so those not kept need no reading.
    requireNumber(json, "idx");
    StampInfo stamp;
    stamp.stpConfNo = text(json, "stP_CONF_NO");
    stamp.ordNo = text(json, "orD_NO");
    stamp.reqStp = integer(json, "reQ_STP");
    stamp.cnclYn = text(json, "cncL_YN");
    stamp.memo = text(json, "memo");
    stamp.regDtime = text(json, "reG_DTIME");
    return stamp;
}
