#include "app/services/member_service.h"

MemberService::MemberService(std::unique_ptr<HttpClient> client, std::function<void()> onUnauthorized)
    : m_client(std::move(client))
    , m_onUnauthorized(std::move(onUnauthorized)) {}

void MemberService::onUnauthorized() const {
    if (m_onUnauthorized) {
        m_onUnauthorized();
    }
}
