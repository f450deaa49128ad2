#pragma once

#include "app/services/http_client.h"

#include <functional>
#include <memory>

// The client for members, stamps and coupons. It owns its HTTP client and the callback that
// ends the session when the server refuses the bearer token; the calls themselves build on
// the shared failure procedure.
class MemberService {
public:
    MemberService(std::unique_ptr<HttpClient> client, std::function<void()> onUnauthorized);

    // Run when a call is answered with 401; it does not wait for the sign-out it starts.
    void onUnauthorized() const;

private:
    std::shared_ptr<HttpClient> m_client;
    std::function<void()> m_onUnauthorized;
};
