#pragma once

#include "app/core/api/http_body.h"

class QNetworkReply;

// What a finished reply means: the accepted answer, or the HttpFailure of its kind. When the server
// answered, its status decides; Qt's error code only classifies failures without an answer.
// `requestSent` tells a time-out while connecting from one while waiting for the answer.
HttpResponse classifyReply(QNetworkReply& reply, bool requestSent);
